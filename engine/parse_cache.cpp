#include "parse_cache.h"

#include "text_formats.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace kvelar::parse_cache {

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
        store(key, before, lines, racy, racy ? files::detail::ContentHash::of(bytes.view()) : 0, false,
            !lossless);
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

} // namespace

std::shared_ptr<const Lines> load(const std::filesystem::path& path, std::string_view name)
{
    return ParseCache::instance().load(path, name);
}

void saved(const std::filesystem::path& path, const files::detail::Written& written,
    std::shared_ptr<const Lines> lines)
{
    ParseCache::instance().saved(path, written, std::move(lines));
}

std::optional<OwnPrefix> ownPrefix(const std::filesystem::path& path, const Lines& lines)
{
    return ParseCache::instance().ownPrefix(path, lines);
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
