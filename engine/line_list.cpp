#include "line_list.h"

#include "errors.h"
#include "files.h"
#include "files_p.h"
#include "parse_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kvelar {

namespace {

const std::shared_ptr<const Lines>& emptyLines()
{
    static const std::shared_ptr<const Lines> empty = std::make_shared<Lines>();
    return empty;
}

// A durable save of `lines`, whose runs `own` are in the file as this process saved it: their
// bytes are copied from the old file. Nullopt, with nothing replaced, when the file turns out to
// have changed.
std::optional<files::detail::Written> saveReusing(const std::filesystem::path& path,
    std::string_view fileName, const Lines& lines, const parse_cache::OwnRuns& own, text::RtfOffsets& offsets)
{
    // The old file must still be the one whose bytes are known, from before the first byte is
    // copied until after the last: any write to it in between gives it another stamp.
    struct Changed { };
    try {
        return files::detail::write(path, fileName, [&](files::detail::Sink& sink) {
            files::detail::Fd old(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            const auto unchanged = [&] {
                struct stat st;
                return old.get() >= 0 && ::fstat(old.get(), &st) == 0
                    && files::detail::fromStat(st) == own.stamp;
            };
            if (!unchanged())
                throw Changed {};
            const text::RtfCopies copies { *own.offsets, own.runs,
                [&](std::uint64_t offset, std::uint64_t length) {
                    if (!sink.copy(old.get(), offset, length))
                        throw Changed {};
                } };
            text::writeRtf(
                lines, [&sink](std::string_view piece) { sink.put(piece); }, &offsets, &copies);
            if (!unchanged())
                throw Changed {};
        });
    } catch (const Changed&) {
        // Nothing was replaced: the whole document is written the ordinary way.
        offsets.clear();
        return std::nullopt;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LineList

LineList::LineList()
    : lines_(emptyLines())
{
}

void LineList::load(std::string_view fileName)
{
    lines_ = parse_cache::load(files::resolve(fileName), fileName);
}

void LineList::save(std::string_view fileName) const
{
    // A UTF-8 or UTF-16 file holding characters that 1251 has not (é, Greek, emoji) was read with
    // '?' in their place; rewritten, it would lose them for good.
    if (parse_cache::readWithLoss(files::resolve(fileName)))
        throw PlatformError::cannotCreate(fileName, "characters outside the code page");
    saveOver(fileName);
}

void LineList::saveOver(std::string_view fileName) const
{
    const auto path = files::resolve(fileName);
    const Lines& lines = *lines_;
    auto offsets = std::make_shared<text::RtfOffsets>();
    // Lines added at the end of what this process saved to a file nobody has changed since: only
    // they are written, at the end, and the file ends up with the very bytes a whole rewrite would
    // give it.
    if (const auto own = parse_cache::ownPrefix(path, lines);
        own && own->stamp.size > text::rtfClosingSize()) {
        const std::uint64_t keep = own->stamp.size - text::rtfClosingSize();
        if (own->offsets)
            offsets->assign(
                own->offsets->begin(), own->offsets->begin() + static_cast<std::ptrdiff_t>(own->lines));
        else
            offsets = nullptr;
        const auto written = files::detail::extend(
            path, fileName, own->stamp, keep, text::writeRtfTail(lines, own->lines, keep, offsets.get()));
        if (written) {
            parse_cache::saved(path, *written, lines_, std::move(offsets));
            return;
        }
        offsets = std::make_shared<text::RtfOffsets>();
    }
    // Lines this process saved to a file nobody has changed since, only moved or mixed with new
    // ones: the new document takes their bytes from the old file, by ranges, within the system.
    if (const auto own = parse_cache::ownRuns(path, lines)) {
        if (const auto written = saveReusing(path, fileName, lines, *own, *offsets)) {
            parse_cache::saved(path, *written, lines_, std::move(offsets));
            return;
        }
    }
    // The text goes to the file piece by piece as it is made: a large list never exists twice in
    // memory, and no buffer of the file's size is filled and thrown away.
    const files::detail::Written written
        = files::detail::write(path, fileName, [&lines, &offsets](files::detail::Sink& sink) {
              text::writeRtf(
                  lines, [&sink](std::string_view piece) { sink.put(piece); }, offsets.get());
          });
    // What was written parses back to exactly these lines, so the next load needs no parse.
    parse_cache::saved(path, written, lines_, std::move(offsets));
}

void LineList::forgetParsedFiles()
{
    parse_cache::clear();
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
