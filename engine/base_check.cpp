/*
 * Checks a knowledge-base folder and collects findings, each a file name, a 1-based line number (0
 * for the whole file) and a Windows-1251 message. Checker::run reads dictionary.dat first, since
 * the Words.Dat checks of fragment keys and exit marks look words up in it, then checks Words.Dat,
 * the stock lists and whether Collection.Dat exists. Each file goes through file(), which finds it
 * regardless of ASCII letter case, checks its bytes for characters Windows-1251 cannot hold, then
 * splits it into lines. A missing or unreadable file becomes a finding, not an error.
 */
#include "base_check.h"

#include "codepage.h"
#include "line_list.h"
#include "phrase_grammar.h"
#include "word_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_set>

namespace kvelar::check {

namespace {

namespace fs = std::filesystem;

// Lists checked line by line for empty lines and reserved characters; Words.Dat has its own checks
// and Collection.Dat is only looked for.
constexpr const char* kStockLists[] = { "W1.Dat", "W2.Dat", "X.Dat", "Povtor.Dat", "BigString.Dat",
    "CPUpvt.dat", "AI.dat", "Pause.Dat", "Begin.dat" };

// Turns a UTF-8 literal into the Windows-1251 text the findings carry.
std::string t(const char* utf8)
{
    return cp1251::fromUtf8(utf8);
}

std::string q(std::string_view s)
{
    return t("«") + std::string(s) + t("»");
}

// Folds only a to z, so names with bytes above 127 must match those bytes exactly.
std::string asciiUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The folder's entry for a program file name, found without regard to letter case.
std::optional<fs::path> find(const fs::path& folder, std::string_view name)
{
    std::error_code ec;
    const fs::path exact = folder / std::string(name);
    if (fs::is_regular_file(exact, ec))
        return exact;
    const std::string wanted = asciiUpper(std::string(name));
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (asciiUpper(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return entry.path();
    }
    return std::nullopt;
}

std::optional<std::string> readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened, or whose read fails midway, gives nothing, which file()
    // reports as unreadable.
    if (!in)
        return std::nullopt;
    std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (in.bad())
        return std::nullopt;
    return bytes;
}

class Checker {
public:
    explicit Checker(fs::path folder)
        : folder_(std::move(folder))
    {
    }

    std::vector<Finding> run()
    {
        // Must run before checkWords: checkMainKey looks keys up in dictionary_ and
        // dictionarySet_.
        loadDictionary();
        if (auto words = file("Words.Dat"))
            checkWords(*words);
        for (const char* name : kStockLists) {
            if (auto lines = file(name))
                checkStock(name, *lines);
        }
        if (!find(folder_, "Collection.Dat"))
            add("Collection.Dat", 0, t("файла нет: запись грубостей остановит ход диалога"));
        return std::move(findings_);
    }

private:
    void add(std::string file, int line, std::string message)
    {
        findings_.push_back({ std::move(file), line, std::move(message) });
    }

    // The file's lines as the program reads them, after the checks of its bytes.
    std::optional<Lines> file(const char* name)
    {
        const auto path = find(folder_, name);
        if (!path) {
            add(name, 0, t("файла нет: шаг, который его читает, остановится"));
            return std::nullopt;
        }
        const auto bytes = readBytes(*path);
        if (!bytes) {
            add(name, 0, t("файл не читается"));
            return std::nullopt;
        }
        checkEncoding(name, *bytes);
        Lines lines = text::parse(*bytes);
        // Drops one trailing empty element so that it is not reported as an empty line: the
        // elements "A", "B", "" count as two lines.
        lines.resize(static_cast<std::size_t>(countLines(lines)));
        return lines;
    }

    static int countLines(const Lines& lines)
    {
        return static_cast<int>(lines.size() - (!lines.empty() && lines.back().empty() ? 1 : 0));
    }

    void unencodable(const char* name, int line, char32_t cp)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
        add(name, line,
            t("знак ") + hex + t(" не помещается в кодировку Windows-1251: программа прочтёт его как «?»"));
    }

    // Characters that the code page of the base cannot hold, where the file's bytes carry them.
    void checkEncoding(const char* name, const std::string& bytes)
    {
        if (text::isRtf(bytes)) {
            int line = 1;
            for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
                if (bytes[i] != '\\') {
                    continue;
                }
                // In RTF a line ends at the control word \par; a letter after it, as in \pard,
                // makes another word and no new line.
                if (bytes.compare(i + 1, 3, "par") == 0
                    && (i + 4 >= bytes.size() || !std::isalpha(static_cast<unsigned char>(bytes[i + 4])))) {
                    ++line;
                } else if (bytes[i + 1] == 'u' && i + 2 < bytes.size()
                    && (std::isdigit(static_cast<unsigned char>(bytes[i + 2])) || bytes[i + 2] == '-')) {
                    long v = std::strtol(bytes.c_str() + i + 2, nullptr, 10);
                    if (v < 0)
                        v += 65536;
                    if (!cp1251::canEncode(static_cast<char32_t>(v)))
                        unencodable(name, line, static_cast<char32_t>(v));
                } else if (bytes[i + 1] == '\\') {
                    // An escaped backslash is skipped so that its second half is not taken as the
                    // start of a control word.
                    ++i;
                }
            }
            return;
        }
        const bool utf8 = cp1251::looksLikeUtf8Text(bytes);
        int line = 1;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            // LF and a lone CR each end a line; the CR of a CR LF pair is skipped so the pair
            // counts once.
            if (b == '\n' || (b == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
                ++line;
                continue;
            }
            // Text that is not UTF-8 is read as Windows-1251 bytes, and then only 0x98 can fail.
            if (!utf8) {
                if (b == 0x98) // the one byte 1251 leaves unassigned
                    unencodable(name, line, 0xFFFD);
                continue;
            }
            if (b < 0x80)
                continue;
            // Decodes one UTF-8 sequence from its lead byte: Ё, bytes D0 81, gives 0x10 from D0
            // masked with 0x1F, then 0x10 << 6 | 0x01 = U+0401.
            const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            char32_t cp = b & (0x3F >> extra);
            // Continuation bytes are consumed here, so the line-break test never sees them; a
            // sequence cut off by the file's end stops short.
            for (int k = 1; k <= extra && i + 1 < bytes.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F);
            if (!cp1251::canEncode(cp))
                unencodable(name, line, cp);
        }
    }

    void loadDictionary()
    {
        const auto path = find(folder_, "dictionary.dat");
        // Without dictionary.dat both lists stay empty, and the fragment and exit-mark checks
        // report nothing.
        if (!path)
            return;
        // Words are upper-cased, trailing spaces cut and empty ones skipped; the vector keeps file
        // order for the example in findings, the set serves exact lookups.
        if (const auto bytes = readBytes(*path)) {
            for (const std::string_view word : text::parse(*bytes)) {
                std::string w = cp1251::upper(word);
                while (!w.empty() && w.back() == ' ')
                    w.pop_back();
                if (!w.empty())
                    dictionary_.push_back(std::move(w));
            }
        }
        dictionarySet_.insert(dictionary_.begin(), dictionary_.end());
    }

    // One bit per byte value modulo 64, spaces ignored: a key with a bit the other lacks cannot
    // lie within it; 'A' (65) and byte 193 share bit 1, so passing still needs fragmentFound.
    static std::uint64_t mask(std::string_view s)
    {
        std::uint64_t m = 0;
        for (const char c : s)
            if (c != ' ')
                m |= std::uint64_t { 1 } << (static_cast<unsigned char>(c) % 64);
        return m;
    }

    // Each search starts one byte past the word's start, so a leading space stays with its word: "
    // AB CD" gives " AB" and "CD".
    static std::vector<std::string_view> words(std::string_view key)
    {
        std::vector<std::string_view> out;
        std::size_t start = 0;
        while (start < key.size()) {
            std::size_t end = key.find(' ', start + 1);
            if (end == std::string_view::npos)
                end = key.size();
            out.push_back(key.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    // True when every line that reaches key `later` in either pass is answered by `earlier` first:
    // earlier's key lies within later's key as a whole, and its words lie within later's words in
    // order (so the word-by-word pass finds it wherever it finds later).
    static bool shadows(std::string_view earlier, std::string_view later)
    {
        if (!fragmentFound(earlier, later))
            return false;
        const auto ew = words(earlier);
        const auto lw = words(later);
        // Greedy: each of earlier's words takes the first later word, after the one last used,
        // that contains it.
        std::size_t k = 0;
        for (const auto& w : ew) {
            while (k < lw.size() && !fragmentFound(w, lw[k]))
                ++k;
            if (k == lw.size())
                return false;
            ++k;
        }
        return true;
    }

    // True when the dictionary word is the key's own word behind a first part that keeps its
    // meaning (ПОСЛУШАЙ, ПОСЛЕЗАВТРА, КИНОТЕАТР, ВЫСПАТЬСЯ): a line holding it is about the same
    // thing. A negating first part (НЕ-, БЕЗ-) changes the meaning and is not one of these.
    static bool sameWordWithPrefix(std::string_view word, std::size_t at, std::size_t keyLength)
    {
        // Converted once to Windows-1251, the encoding of the upper-cased dictionary words they
        // are compared with.
        static const std::vector<std::string> firstParts = [] {
            std::vector<std::string> v;
            for (const char* p :
                { "ПО", "ВЫ", "ВО", "ПОЛ", "ПОЗА", "ПОСЛЕ", "АНТИ", "КИНО", "МУЛЬТ", "МЕЛО" })
                v.push_back(cp1251::fromUtf8(p));
            return v;
        }();
        static const std::string reflexive[] = { cp1251::fromUtf8("СЯ"), cp1251::fromUtf8("СЬ") };
        // ВЫСПАТЬСЯ with key СПАТЬ at 2 gives ВЫ before and СЯ after: true; two stacked first
        // parts match no entry and give false.
        const std::string_view before = word.substr(0, at);
        const std::string_view after = word.substr(at + keyLength);
        return std::find(firstParts.begin(), firstParts.end(), before) != firstParts.end()
            && (after.empty() || after == reflexive[0] || after == reflexive[1]);
    }

    struct Key {
        int line;
        std::string_view key;
        std::uint64_t mask;
    };

    // True when an earlier key answers the word first (a guard line such as «ПОБЕД» above «ОБЕД»).
    static bool guarded(std::string_view word, const std::vector<Key>& earlier)
    {
        // Only keys of main lines above the one being checked are in earlier.
        const std::uint64_t m = mask(word);
        return std::any_of(earlier.begin(), earlier.end(),
            [&](const Key& k) { return (k.mask & ~m) == 0 && fragmentFound(k.key, word); });
    }

    void checkWords(const Lines& lines)
    {
        const char* name = "Words.Dat";
        std::vector<Key> answering; // main lines that can answer, in file order
        // Starts at index 1, so the first line is never checked; n is the 1-based line number.
        for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
            const std::string_view line = lines[static_cast<std::size_t>(i)];
            const int n = i + 1;
            if (line.empty()) {
                add(name, n, t("пустая строка: она прерывает блок ветвей и ничего не отвечает"));
                continue;
            }
            const auto key = phrase::key(line);
            if (!key) {
                add(name, n, t("нет знака «^»: у строки нет ключа, она не ответит никогда"));
                continue;
            }
            const int depth = phrase::branchDepth(line);
            // The first depth characters of the key are cut off; min keeps substr from throwing
            // when depth exceeds the key's length.
            const std::string_view proper
                = key->substr(static_cast<std::size_t>(std::min<std::size_t>(depth, key->size())));
            // What follows the key and its '^': the replies and a possible exit mark.
            const std::string_view rest = std::string_view(line).substr(key->size() + 1);
            checkReserved(name, n, line, *key, proper, rest, depth);
            if (proper.empty()) {
                add(name, n, t("пустой ключ: строка не ответит никогда"));
                continue;
            }
            if (rest.empty())
                continue; // a learned phrase waiting for its first reply
            if (!phrase::answers(line)) {
                add(name, n, t("после «^» нет ни одного ответа с «;»: строка не ответит никогда"));
                continue;
            }
            // A lone "@" after the last ';' is the exit mark; anything else there is never said.
            const std::string_view tail = rest.substr(rest.rfind(';') + 1);
            if (!tail.empty() && tail != "@")
                add(name, n, t("текст после последней «;» не будет сказан никогда: ") + q(tail));
            // Branch lines neither shadow nor are shadowed; only main lines enter answering.
            if (depth > 0)
                continue;
            checkMainKey(name, n, line, *key, answering);
            // Appended after its own check, so a key is compared only with keys above it, never
            // with itself.
            answering.push_back({ n, *key, mask(*key) });
        }
    }

    void checkReserved(const char* name, int n, std::string_view line, std::string_view key,
        std::string_view proper, std::string_view rest, int depth)
    {
        for (const char c : proper) {
            if (phrase::isReserved(c)) {
                add(name, n,
                    t("в ключе знак ") + q(std::string(1, c))
                        + t(": так ключ не совпадёт ни с одной строкой"));
                break;
            }
        }
        if (rest.find('^') != std::string_view::npos)
            add(name, n, t("второй знак «^»: он окажется в тексте ответа"));
        const std::size_t at = rest.find('@');
        // '@' passes only as the last character of a main line; as the last of a branch line it is
        // reported as having no effect, anywhere else as reply text.
        if (at != std::string_view::npos && (at + 1 != rest.size() || depth > 0))
            add(name, n,
                depth > 0 && at + 1 == rest.size()
                    ? t("знак выхода «@» на строке ветви не действует")
                    : t("знак «@» не в конце строки: он окажется в тексте ответа"));
        std::size_t start = 0;
        while (start < rest.size()) {
            // Only replies closed by ';' are split; text after the last ';' is not examined for
            // '|' here.
            std::size_t end = rest.find(';', start);
            if (end == std::string_view::npos)
                break;
            const std::string_view reply = rest.substr(start, end - start);
            if (std::count(reply.begin(), reply.end(), '|') > 1)
                add(name, n, t("в ответе больше одного «|»: ") + q(reply));
            start = end + 1;
        }
        (void)line;
        (void)key;
    }

    void checkMainKey(const char* name, int n, std::string_view line, std::string_view key,
        const std::vector<Key>& answering)
    {
        const std::uint64_t m = mask(key);
        for (const auto& earlier : answering) {
            // The mask filter first, then the full test; only the first shadowing key is reported.
            if ((earlier.mask & ~m) == 0 && shadows(earlier.key, key)) {
                add(name, n,
                    t("ключ ") + q(key) + t(" не ответит никогда: каждую такую строку раньше ловит ключ ")
                        + q(earlier.key) + t(" в строке ") + std::to_string(earlier.line));
                break;
            }
        }
        const bool fragment = !key.empty() && key.back() != '.' && key.back() != '!' && key.back() != '?';
        // Only one-word keys not ending in '.', '!' or '?' are searched for inside dictionary
        // words.
        if (fragment && key.find(' ') == std::string_view::npos && key.size() >= 1) {
            int inside = 0;
            std::string example;
            for (const std::string& w : dictionary_) {
                // Searching from position 1 skips words that begin with the key; only the first
                // occurrence inside each word is tested.
                const std::size_t at = w.find(key, 1);
                if (at != std::string::npos && !sameWordWithPrefix(w, at, key.size())
                    && !guarded(w, answering)) {
                    // Every matching word is counted, but the first in dictionary order is the
                    // example.
                    if (inside++ == 0)
                        example = w;
                }
            }
            if (inside > 0)
                add(name, n,
                    t("ключ-фрагмент ") + q(key) + t(" находится внутри обычных слов, не с их начала: ")
                        + q(example)
                        + (inside > 1 ? t(" и ещё ") + std::to_string(inside - 1) : std::string()));
        }
        if (phrase::hasExitMark(line)) {
            // Spaces are trimmed at both ends so that the key is looked up as a bare dictionary
            // word.
            std::string bare(key);
            while (!bare.empty() && bare.back() == ' ')
                bare.pop_back();
            bare.erase(0, bare.find_first_not_of(' '));
            if (dictionarySet_.count(bare))
                add(name, n,
                    t("знак выхода «@» на ключе ") + q(bare)
                        + t(" — это обычное слово: программа закроется на любой строке с ним"));
        }
    }

    void checkStock(const char* name, const Lines& lines)
    {
        // Only W1.Dat and W2.Dat are checked for repeated lines.
        const bool fallback = std::string_view(name) == "W1.Dat" || std::string_view(name) == "W2.Dat";
        std::map<std::string, int> seen;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const std::string_view line = lines[static_cast<std::size_t>(i)];
            const int n = i + 1;
            if (line.empty()) {
                add(name, n, t("пустая строка: бот может ответить пустой строкой"));
                continue;
            }
            for (const char c : line) {
                if (phrase::isReserved(c)) {
                    add(name, n, t("зарезервированный знак ") + q(std::string(1, c)) + t(" в строке списка"));
                    break;
                }
            }
            if (fallback) {
                // The map keeps each line's first number, so every repeat names the line it
                // repeats.
                const auto [it, fresh] = seen.emplace(line, n);
                if (!fresh)
                    add(name, n, t("повтор строки ") + std::to_string(it->second) + ": " + q(line));
            }
        }
    }

    fs::path folder_;
    std::vector<std::string> dictionary_;
    std::unordered_set<std::string> dictionarySet_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> checkBase(const fs::path& baseFolder)
{
    // A new Checker per call, so nothing carries over between folders.
    return Checker(baseFolder).run();
}

} // namespace kvelar::check
