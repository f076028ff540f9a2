/*
 * Turns a Value into one line of JSON text and parses JSON text back into a Value. writeValue
 * walks the variant recursively and sends both string values and member names through writeString,
 * so every control byte comes out escaped and the output never holds a raw line break. Parsing is
 * done by a recursive-descent Parser that keeps a view of the text and a cursor. document()
 * accepts exactly one value followed only by blanks. Numbers are 64-bit integers only, and nesting
 * past a fixed depth fails instead of recursing further.
 */
#include "json_line.h"

#include "codepage.h"

#include <charconv>

namespace kvelar::json {

namespace {

void writeString(std::string& out, std::string_view s)
{
    out += '"';
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Objects are std::map, so members always come out in sorted key order and equal Values give
// identical text; forgetLast compares records by exactly this text.
void writeValue(std::string& out, const Value& value)
{
    if (std::holds_alternative<std::nullptr_t>(value.v)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&value.v)) {
        out += *b ? "true" : "false";
    } else if (const auto* i = value.integer()) {
        out += std::to_string(*i);
    } else if (const auto* s = value.string()) {
        writeString(out, *s);
    } else if (const auto* a = value.array()) {
        out += '[';
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k)
                out += ',';
            writeValue(out, (*a)[k]);
        }
        out += ']';
    } else if (const auto* o = value.object()) {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : *o) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, name);
            out += ':';
            writeValue(out, member);
        }
        out += '}';
    }
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : s_(text)
    {
    }

    std::optional<Value> document()
    {
        // Trailing blanks are allowed, but any other leftover byte makes the whole text fail: "1
        // 2" parses 1 and then stops at pos_ != size.
        auto v = value(0);
        skipBlanks();
        if (!v || pos_ != s_.size())
            return std::nullopt;
        return v;
    }

private:
    // value() fails once depth passes 64, and members are parsed at depth + 1. A container parsed
    // at depth 64 can therefore only be empty.
    static constexpr int kMaxDepth = 64;

    void skipBlanks()
    {
        while (
            pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    // Blanks are skipped before the comparison, so callers need not skip them. The cursor moves
    // only when the character matches.
    bool take(char c)
    {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Blanks are not skipped and no word boundary is checked. substr clamps at the end, so a
    // literal cut short by the end of the text simply does not match.
    bool word(std::string_view w)
    {
        if (s_.substr(pos_, w.size()) != w)
            return false;
        pos_ += w.size();
        return true;
    }

    std::optional<Value> value(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        skipBlanks();
        if (pos_ >= s_.size())
            return std::nullopt;
        const char c = s_[pos_];
        if (c == '"') {
            auto str = string();
            if (!str)
                return std::nullopt;
            return Value(std::move(*str));
        }
        if (c == '{')
            return object(depth);
        if (c == '[')
            return array(depth);
        // Literals are tried before numbers. Whatever is neither a literal nor a number reaches
        // from_chars and fails there.
        if (word("true"))
            return Value(true);
        if (word("false"))
            return Value(false);
        if (word("null"))
            return Value(nullptr);
        // from_chars for int64 takes an optional '-' but no '+', fraction or exponent. "1.5"
        // yields 1 and leaves ".5", which then fails at the caller's next token. A value out of
        // int64 range sets ec and is rejected.
        std::int64_t i = 0;
        const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), i);
        if (ec != std::errc() || end == s_.data() + pos_)
            return std::nullopt;
        pos_ = static_cast<std::size_t>(end - s_.data());
        return Value(i);
    }

    std::optional<Value> object(int depth)
    {
        // Skips the '{' that value() already saw.
        ++pos_;
        Object o;
        if (take('}'))
            return std::optional<Value>(std::in_place, std::move(o));
        do {
            skipBlanks();
            auto name = string();
            // Member names must be quoted strings. A trailing comma, as in {"a":1,}, fails here
            // because string() finds '}'.
            if (!name || !take(':'))
                return std::nullopt;
            auto member = value(depth + 1);
            if (!member)
                return std::nullopt;
            // For a duplicate name the last value wins.
            o.insert_or_assign(std::move(*name), std::move(*member));
        } while (take(','));
        if (!take('}'))
            return std::nullopt;
        return std::optional<Value>(std::in_place, std::move(o));
    }

    std::optional<Value> array(int depth)
    {
        ++pos_;
        Array a;
        if (take(']'))
            return std::optional<Value>(std::in_place, std::move(a));
        do {
            // "[1,]" fails here: ']' is not a value.
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            a.push_back(std::move(*item));
        } while (take(','));
        if (!take(']'))
            return std::nullopt;
        return std::optional<Value>(std::in_place, std::move(a));
    }

    // Needs exactly four hex digits, in either case. "12g4" stops parsing at g, so end falls short
    // and the call fails.
    std::optional<unsigned> hex4()
    {
        if (pos_ + 4 > s_.size())
            return std::nullopt;
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
        if (ec != std::errc() || end != s_.data() + pos_ + 4)
            return std::nullopt;
        pos_ += 4;
        return v;
    }

    // A string must end with an unescaped quote. Running out of text returns nullopt, and so do
    // raw bytes below 0x20 and unknown escapes. All other bytes, UTF-8 included, are copied as
    // they are.
    std::optional<std::string> string()
    {
        if (pos_ >= s_.size() || s_[pos_] != '"')
            return std::nullopt;
        ++pos_;
        std::string out;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size())
                return std::nullopt;
            const char e = s_[pos_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto hi = hex4();
                if (!hi)
                    return std::nullopt;
                char32_t cp = *hi;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    if (!word("\\u"))
                        return std::nullopt;
                    auto lo = hex4();
                    if (!lo || *lo < 0xDC00 || *lo >= 0xE000)
                        return std::nullopt;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    return std::nullopt;
                }
                // Each decoded code point is appended through cp1251::appendUtf8.
                cp1251::appendUtf8(out, cp);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

} // namespace

const Value* Value::get(std::string_view name) const
{
    const Object* o = object();
    if (!o)
        return nullptr;
    // Object compares with std::less<>, so find takes the string_view without building a
    // std::string.
    const auto it = o->find(name);
    return it == o->end() ? nullptr : &it->second;
}

std::string write(const Value& value)
{
    std::string out;
    writeValue(out, value);
    return out;
}

std::optional<Value> parse(std::string_view text)
{
    return Parser(text).document();
}

} // namespace kvelar::json
