#include "line_list.h"

#include "codepage.h"
#include "errors.h"
#include "files.h"
#include "files_p.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace kvelar {

// ---------------------------------------------------------------------------------------------
// Plain text

namespace text {

namespace {

// UTF-16 text after its byte-order mark, in 1251. *lossless becomes false when a character has no
// 1251 byte (or a surrogate has no partner).
std::string fromUtf16(std::string_view bytes, bool bigEndian, bool* lossless)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t k) {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        char32_t cp = unit(k);
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 3 < bytes.size() && unit(k + 2) >= 0xDC00 && unit(k + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
            k += 2;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp1251::canEncode(cp) && cp != 0xFFFD) {
            out += cp1251::fromUnicode(cp);
        } else {
            out += '?';
            *lossless = false;
        }
    }
    if (bytes.size() % 2 != 0)
        *lossless = false;
    return out;
}

} // namespace

Lines parsePlain(std::string_view bytes, bool* lossless)
{
    bool kept = true;
    std::string converted;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // UTF-16, as Windows editors save "Unicode" text; only its byte-order mark tells it.
        converted = fromUtf16(bytes.substr(2), bytes[0] == '\xFE', &kept);
        bytes = converted;
    } else if (cp1251::looksLikeUtf8Text(bytes)) {
        // A Linux editor's file. Its byte-order mark, if any, is not text.
        if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0)
            bytes.remove_prefix(3);
        converted = cp1251::fromUtf8(bytes, &kept);
        bytes = converted;
    }
    if (lossless)
        *lossless = kept;
    Lines lines;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        lines.push_back({ start, static_cast<std::size_t>(p - start) });
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            ++p;
        }
    }
    return lines;
}

Lines parse(std::string_view bytes, bool* lossless)
{
    if (isRtf(bytes))
        return parseRtf(bytes, lossless);
    return parsePlain(bytes, lossless);
}

} // namespace text

// ---------------------------------------------------------------------------------------------
// The parse cache: what each file held when it was last parsed or saved, keyed by its path on
// disk. A file whose stamp is unchanged is handed out without reading it.

namespace {

struct CacheEntry {
    files::Stamp stamp;
    std::shared_ptr<const Lines> lines;
    // A stamp taken while the file system's clock might not have moved on since the last change
    // cannot prove that a later change of the same size is absent; such an entry is confirmed by
    // comparing the content (through its hash) before it is trusted.
    bool racy = false;
    // Saved by this process and unchanged since: the file holds exactly text::writeRtf(*lines).
    bool own = false;
    std::uint64_t hash = 0; // files::detail::ContentHash of the content
    std::uint64_t lastUse = 0;
    bool lossy = false; // read with characters outside 1251 (text::parse)
};

class ParseCache {
public:
    static ParseCache& instance()
    {
        static ParseCache cache;
        return cache;
    }

    std::shared_ptr<const Lines> load(const std::filesystem::path& path, std::string_view name)
    {
        const std::string key = keyOf(path);
        bool check = false; // known content under a stamp that cannot prove it
        std::uint64_t expected = 0;
        {
            const files::Stamp now = files::detail::stampOf(path);
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (now.exists && it != entries_.end() && it->second.stamp == now) {
                if (!it->second.racy) {
                    it->second.lastUse = ++clock_;
                    return it->second.lines;
                }
                check = true;
                expected = it->second.hash;
            }
        }

        if (check) {
            // The content may be what we parsed or saved before, only with a stamp that could not
            // prove it: its fingerprint decides, and the same snapshot is handed out again. (The
            // file is read in small pieces; a file that turns out changed is read once more.)
            const std::int64_t seen = files::detail::nowNs();
            files::Stamp before;
            const std::uint64_t hash = files::detail::fingerprint(path, name, &before);
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (hash == expected && it != entries_.end() && it->second.stamp == before
                && it->second.hash == expected) {
                it->second.racy = files::detail::isRacy(before, seen);
                it->second.lastUse = ++clock_;
                return it->second.lines;
            }
        }

        const std::int64_t seen = files::detail::nowNs();
        files::Stamp before;
        const files::detail::Bytes bytes = files::detail::readBytes(path, name, &before);
        const bool racy = files::detail::isRacy(before, seen);
        bool lossless = true;
        std::shared_ptr<const Lines> lines = std::make_shared<Lines>(text::parse(bytes.view(), &lossless));
        store(key, before, lines, racy, racy ? files::detail::ContentHash::of(bytes.view()) : 0, false, !lossless);
        return lines;
    }

    void saved(const std::filesystem::path& path, const files::detail::Written& written,
               std::shared_ptr<const Lines> lines)
    {
        const std::string key = keyOf(path);
        const std::int64_t seen = files::detail::nowNs();
        const files::Stamp after = files::detail::stampOf(path);
        if (!after.exists)
            return;
        // Still the time our save gave it: nobody has written to the file since, and no later write
        // can leave that time in place, so the stamp proves the content without reading it again.
        const bool ours = written.ownMtimeNs != 0 && after.mtimeNs == written.ownMtimeNs;
        store(key, after, std::move(lines), !ours && files::detail::isRacy(after, seen), written.hash, ours);
    }

    // When the file at `path` holds exactly text::writeRtf(old), as this process saved it and
    // nobody has written to it since, and `lines` is `old` with lines added at the end: the file's
    // stamp and the number of lines of `old`. Nullopt otherwise.
    struct OwnPrefix {
        files::Stamp stamp;
        std::size_t lines = 0;
    };
    std::optional<OwnPrefix> ownPrefix(const std::filesystem::path& path, const Lines& lines)
    {
        const std::string key = keyOf(path);
        const files::Stamp now = files::detail::stampOf(path);
        std::shared_ptr<const Lines> old;
        {
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (!now.exists || it == entries_.end() || !it->second.own || it->second.stamp != now)
                return std::nullopt;
            old = it->second.lines;
        }
        if (old->size() >= lines.size())
            return std::nullopt;
        // Lines copied from the saved list are views of the same characters: most compare by
        // address alone.
        for (std::size_t i = 0; i < old->size(); ++i) {
            const std::string_view a = (*old)[i];
            const std::string_view b = lines[i];
            if (a.size() != b.size() || (a.data() != b.data() && a != b))
                return std::nullopt;
        }
        return OwnPrefix { now, old->size() };
    }

    // True when the file, as it is on disk now, was read with characters that 1251 cannot hold:
    // saving what was read from it would put '?' in their place.
    bool readWithLoss(const std::filesystem::path& path)
    {
        const std::string key = keyOf(path);
        const files::Stamp now = files::detail::stampOf(path);
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(key);
        return it != entries_.end() && it->second.lossy && it->second.stamp == now;
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    // The working directory takes part in a relative path's identity. (When it cannot be read,
    // the path as given still names the file.)
    static std::string keyOf(const std::filesystem::path& path)
    {
        std::error_code ec;
        const auto abs = std::filesystem::absolute(path, ec);
        return ec ? path.string() : abs.string();
    }

    // Each path keeps only its latest snapshot; the number of paths is bounded as well, since the
    // exchange file's path can change during a run.
    static constexpr std::size_t kMaxEntries = 32;

    void store(const std::string& key, const files::Stamp& stamp, std::shared_ptr<const Lines> lines,
               bool racy, std::uint64_t hash, bool own = false, bool lossy = false)
    {
        std::lock_guard lock(mutex_);
        auto& e = entries_[key];
        e.lossy = lossy;
        e.stamp = stamp;
        e.lines = std::move(lines);
        e.racy = racy;
        e.own = own;
        e.hash = hash;
        e.lastUse = ++clock_;
        if (entries_.size() > kMaxEntries) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            entries_.erase(oldest);
        }
    }

    std::mutex mutex_;
    std::unordered_map<std::string, CacheEntry> entries_;
    std::uint64_t clock_ = 0;
};

const std::shared_ptr<const Lines>& emptyLines()
{
    static const std::shared_ptr<const Lines> empty = std::make_shared<Lines>();
    return empty;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LineList

LineList::LineList() : lines_(emptyLines()) {}

void LineList::load(std::string_view fileName)
{
    lines_ = ParseCache::instance().load(files::resolve(fileName), fileName);
}

void LineList::save(std::string_view fileName) const
{
    // A UTF-8 or UTF-16 file holding characters that 1251 has not (é, Greek, emoji) was read with
    // '?' in their place; rewritten, it would lose them for good.
    if (ParseCache::instance().readWithLoss(files::resolve(fileName)))
        throw PlatformError::cannotCreate(fileName, "characters outside the code page");
    saveOver(fileName);
}

void LineList::saveOver(std::string_view fileName) const
{
    const auto path = files::resolve(fileName);
    // The text goes to the file piece by piece as it is made: a large list never exists twice in
    // memory, and no buffer of the file's size is filled and thrown away.
    const Lines& lines = *lines_;
    // Lines added at the end of what this process saved to a file nobody has changed since: only
    // they are written, at the end, and the file ends up with the very bytes a whole rewrite would
    // give it.
    if (const auto own = ParseCache::instance().ownPrefix(path, lines); own && own->stamp.size > text::rtfClosingSize()) {
        const auto written = files::detail::extend(path, fileName, own->stamp,
            own->stamp.size - text::rtfClosingSize(), text::writeRtfTail(lines, own->lines));
        if (written) {
            ParseCache::instance().saved(path, *written, lines_);
            return;
        }
    }
    const files::detail::Written written
        = files::detail::write(path, fileName, [&lines](files::detail::Sink& sink) {
              text::writeRtf(lines, [&sink](std::string_view piece) { sink.put(piece); });
          });
    // What was written parses back to exactly these lines, so the next load needs no parse.
    ParseCache::instance().saved(path, written, lines_);
}

void LineList::forgetParsedFiles()
{
    ParseCache::instance().clear();
}

int LineList::count() const noexcept
{
    const Lines& l = *lines_;
    std::size_t n = l.size();
    if (n > 0 && l.back().empty())
        --n;
    return static_cast<int>(n);
}

std::string LineList::line(int i) const
{
    const Lines& l = *lines_;
    if (i < 0 || static_cast<std::size_t>(i) >= l.size())
        return {};
    const std::string_view s = l[static_cast<std::size_t>(i)];
    return std::string(s.substr(0, text::kMaxLineLength));
}

std::string_view LineList::fullLine(int i) const
{
    // Outside the precondition the empty text, as line() gives, rather than a stray read.
    if (i < 0 || static_cast<std::size_t>(i) >= lines_->size())
        return {};
    return (*lines_)[static_cast<std::size_t>(i)];
}

void LineList::append(std::string_view text)
{
    mutableLines().push_back(text);
}

void LineList::remove(int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines_->size())
        throw PlatformError::listIndex(i);
    Lines& l = mutableLines();
    l.erase(l.begin() + i);
}

void LineList::clear()
{
    lines_ = emptyLines();
}

const Lines& LineList::lines() const noexcept
{
    return *lines_;
}

void LineList::setLines(Lines lines)
{
    lines_ = std::make_shared<Lines>(std::move(lines));
}

Lines& LineList::mutableLines()
{
    // Shared with the parse cache or with a holder of snapshot(): copy before the first change.
    if (lines_.use_count() != 1)
        lines_ = std::make_shared<Lines>(*lines_);
    // Every snapshot is created as a mutable Lines (make_shared<Lines>) and only viewed as const,
    // so changing the one that nobody else holds is sound.
    return const_cast<Lines&>(*lines_);
}

} // namespace kvelar
