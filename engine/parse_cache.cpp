#include "parse_cache.h"

#include "text_formats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kvelar::parse_cache {

namespace {

// Whether the file at `path`, still with `stamp`, holds exactly text::writeRtf(lines): the
// document is made again in pieces and compared with the file as it is read, so that nothing as
// large as the file is held. *offsets receives the document's line offsets.
bool holdsExactly(const std::filesystem::path& path, const files::Stamp& stamp, const Lines& lines,
    text::RtfOffsets* offsets)
{
    files::detail::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || files::detail::fromStat(st) != stamp)
        return false;
    constexpr std::size_t kPiece = 128 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    struct Differs { };
    const auto readExactly = [&](std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::read(fd.get(), buffer.get() + got, n - got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                throw Differs {};
            got += static_cast<std::size_t>(r);
        }
    };
    try {
        text::writeRtf(
            lines,
            [&](std::string_view piece) {
                while (!piece.empty()) {
                    const std::size_t n = std::min(piece.size(), kPiece);
                    readExactly(n);
                    if (std::memcmp(buffer.get(), piece.data(), n) != 0)
                        throw Differs {};
                    piece.remove_prefix(n);
                }
            },
            offsets);
    } catch (const Differs&) {
        return false;
    }
    char more = 0;
    return ::read(fd.get(), &more, 1) == 0;
}

struct CacheEntry {
    files::Stamp stamp;
    std::shared_ptr<const Lines> lines;
    // A stamp taken while the file system's clock might not have moved on since the last change
    // cannot prove that a later change of the same size is absent; such an entry is confirmed by
    // comparing the content (through its hash) before it is trusted.
    bool racy = false;
    // The file holds exactly text::writeRtf(*lines): saved by this process, or read and proved so
    // (ownPrefix), and unchanged since.
    bool own = false;
    std::uint64_t hash = 0; // files::detail::ContentHash of the content
    std::uint64_t lastUse = 0;
    bool lossy = false; // read with characters outside 1251 (text::parse)
    bool rtf = false; // parsed from an RTF document (it may be what a save of its lines writes)
    // Where each line's form starts in the file (own entries only; null when not known).
    std::shared_ptr<const text::RtfOffsets> offsets;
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

        // Read in pieces through a small buffer and parsed as they come: the file's bytes are never
        // all held (a plain-text file still is: its lines are split once it is whole).
        const std::int64_t seen = files::detail::nowNs();
        files::Stamp before;
        bool racy = false;
        files::detail::ContentHash hash;
        enum class Form { Unknown, Rtf, Plain } form = Form::Unknown;
        std::string held; // the file's start until its form shows, then all of a plain-text file
        text::RtfPieces rtf;
        std::optional<Lines> plain; // a plain-text file read in one piece
        bool lossless = true;
        bool first = true;
        files::detail::readInPieces(path, name, &before, [&](std::string_view piece, bool last) {
            if (first) {
                racy = files::detail::isRacy(before, seen);
                first = false;
            }
            if (racy)
                hash.add(piece);
            if (form == Form::Rtf) {
                rtf.add(piece);
                return;
            }
            // Most files show their form in their first piece, and a small one is all in it: then
            // nothing is copied.
            if (form == Form::Unknown && held.empty() && (last || text::formShows(piece))) {
                if (text::isRtf(piece)) {
                    form = Form::Rtf;
                    rtf.add(piece);
                    return;
                }
                if (last) {
                    form = Form::Plain;
                    plain = text::parse(piece, &lossless);
                    return;
                }
            }
            held.append(piece);
            if (form == Form::Unknown && (last || text::formShows(held))) {
                form = text::isRtf(held) ? Form::Rtf : Form::Plain;
                if (form == Form::Rtf) {
                    rtf.add(held);
                    held = std::string();
                } else if (!last) {
                    held.reserve(static_cast<std::size_t>(before.size) + 1);
                }
            }
        });
        Lines parsed;
        if (form == Form::Rtf)
            parsed = rtf.finish(&lossless);
        else if (plain)
            parsed = std::move(*plain);
        else
            parsed = text::parse(held, &lossless);
        std::shared_ptr<const Lines> lines = std::make_shared<Lines>(std::move(parsed));
        store(key, before, lines, racy, racy ? hash.value() : 0, false, !lossless, form == Form::Rtf);
        return lines;
    }

    void saved(const std::filesystem::path& path, const files::detail::Written& written,
        std::shared_ptr<const Lines> lines, std::shared_ptr<const text::RtfOffsets> offsets)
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
        if (ours && offsets && !offsets->empty()) {
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (it != entries_.end() && it->second.stamp == after)
                it->second.offsets = std::move(offsets);
        }
    }

    // When the file at `path` holds exactly text::writeRtf(old), as this process saved it and
    // nobody has written to it since, and `lines` is `old` with lines added at the end: the file's
    // stamp and the number of lines of `old`. Nullopt otherwise.
    std::optional<OwnPrefix> ownPrefix(const std::filesystem::path& path, const Lines& lines)
    {
        const std::string key = keyOf(path);
        const files::Stamp now = files::detail::stampOf(path);
        std::shared_ptr<const Lines> old;
        std::shared_ptr<const text::RtfOffsets> offsets;
        bool own = false;
        {
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (!now.exists || it == entries_.end() || it->second.stamp != now)
                return std::nullopt;
            const CacheEntry& e = it->second;
            // A document read (not saved) by this process qualifies only when its stamp proves it
            // unchanged since and it was read without loss.
            if (!e.own && !(e.rtf && !e.racy && !e.lossy))
                return std::nullopt;
            old = e.lines;
            own = e.own;
            offsets = e.offsets;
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
        if (!own) {
            // Read at start (the log of earlier runs, W1/W2 before this run's first save): only when
            // it holds the very bytes a save of its lines would write does an append give the file
            // a whole rewrite would.
            auto proved = std::make_shared<text::RtfOffsets>();
            if (!holdsExactly(path, now, *old, proved.get()))
                return std::nullopt;
            if (!proved->empty())
                offsets = std::move(proved);
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (it != entries_.end() && it->second.stamp == now && it->second.lines == old) {
                it->second.own = true;
                it->second.offsets = offsets;
            }
        }
        return OwnPrefix { now, old->size(), std::move(offsets) };
    }

    std::optional<OwnRuns> ownRuns(const std::filesystem::path& path, const Lines& lines)
    {
        const std::string key = keyOf(path);
        const files::Stamp now = files::detail::stampOf(path);
        std::shared_ptr<const Lines> old;
        std::shared_ptr<const text::RtfOffsets> offsets;
        {
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(key);
            if (!now.exists || it == entries_.end() || it->second.stamp != now || !it->second.own
                || !it->second.offsets || it->second.offsets->size() != it->second.lines->size() + 1)
                return std::nullopt;
            old = it->second.lines;
            offsets = it->second.offsets;
        }
        std::vector<text::RtfRun> runs = runsOf(lines, *old);
        if (runs.empty())
            return std::nullopt;
        return OwnRuns { now, std::move(offsets), std::move(runs) };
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
    // The runs of `lines` that are lines of `old`: the same characters at the same address (a
    // list built from views of another shares its characters; written characters never change).
    // Where line i is not the line after the previous run's last, `old` is searched for it, onwards
    // from there, then from the start, within a budget of one pass over `old` in all: a search that
    // finds nothing costs a pass, and a line not found is only written anew.
    static std::vector<text::RtfRun> runsOf(const Lines& lines, const Lines& old)
    {
        std::vector<text::RtfRun> runs;
        const std::size_t m = old.size();
        const auto same = [&old](std::size_t k, std::string_view line) {
            return old[k].data() == line.data() && old[k].size() == line.size();
        };
        std::size_t budget = m + 64;
        std::size_t next = 0; // the line of `old` after the last one found
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            std::size_t k = m;
            if (next < m && same(next, line)) {
                k = next;
            } else if (budget > 0) {
                // Onwards from there, then from the start.
                const bool checked = next < m; // old[next] is not the line
                const std::size_t start = checked ? next + 1 : 0;
                const std::size_t tries = checked ? m - 1 : m;
                for (std::size_t t = 0; t < tries && budget > 0; ++t, --budget) {
                    std::size_t j = start + t;
                    if (j >= m)
                        j -= m;
                    if (same(j, line)) {
                        k = j;
                        break;
                    }
                }
            }
            if (k == m)
                continue; // written anew
            if (!runs.empty() && runs.back().first + runs.back().count == i
                && runs.back().from + runs.back().count == k)
                ++runs.back().count;
            else
                runs.push_back({ i, k, 1 });
            next = k + 1;
        }
        return runs;
    }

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
        bool racy, std::uint64_t hash, bool own = false, bool lossy = false, bool rtf = false)
    {
        std::lock_guard lock(mutex_);
        auto& e = entries_[key];
        e.lossy = lossy;
        e.rtf = rtf;
        e.stamp = stamp;
        e.lines = std::move(lines);
        e.racy = racy;
        e.own = own;
        e.hash = hash;
        e.offsets = nullptr;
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

} // namespace

std::shared_ptr<const Lines> load(const std::filesystem::path& path, std::string_view name)
{
    return ParseCache::instance().load(path, name);
}

void saved(const std::filesystem::path& path, const files::detail::Written& written,
    std::shared_ptr<const Lines> lines, std::shared_ptr<const text::RtfOffsets> offsets)
{
    ParseCache::instance().saved(path, written, std::move(lines), std::move(offsets));
}

std::optional<OwnPrefix> ownPrefix(const std::filesystem::path& path, const Lines& lines)
{
    return ParseCache::instance().ownPrefix(path, lines);
}

std::optional<OwnRuns> ownRuns(const std::filesystem::path& path, const Lines& lines)
{
    return ParseCache::instance().ownRuns(path, lines);
}

bool readWithLoss(const std::filesystem::path& path)
{
    return ParseCache::instance().readWithLoss(path);
}

void clear()
{
    ParseCache::instance().clear();
}

} // namespace kvelar::parse_cache
