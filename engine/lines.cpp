#include "lines.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kvelar {

// A block of characters. Every list that holds it may view what it has written there; the part not
// yet handed out is claimed by moving `used` on, so two copies of one list that both add lines
// never write to the same bytes. Written bytes never change and never move.
struct Lines::Block {
    explicit Block(std::size_t size)
        : data(new char[size])
        , capacity(size)
    {
    }
    std::unique_ptr<char[]> data; // not zero-filled: every byte is written before it is viewed
    std::size_t capacity;
    std::atomic<std::size_t> used { 0 };
};

namespace {

// Blocks grow with the list (few blocks for a long list) up to a size past which a larger block
// saves nothing but wastes more of its unused end.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t { 1 } << 20;

} // namespace

Lines::Lines(std::initializer_list<std::string_view> lines)
{
    views_.reserve(lines.size());
    for (std::string_view line : lines)
        push_back(line);
}

Lines::Lines(std::size_t n, std::string_view line)
{
    push_back(line);
    const std::string_view stored = views_.front();
    views_.resize(n, stored);
}

std::vector<std::string> Lines::strings() const
{
    return { views_.begin(), views_.end() };
}

char* Lines::room(std::size_t n)
{
    if (!blocks_.empty()) {
        Block& b = *blocks_.back();
        if (blocks_.back().use_count() == 1) {
            // Nobody else holds the block: nobody else can claim from it.
            const std::size_t used = b.used.load(std::memory_order_relaxed);
            if (b.capacity - used >= n) {
                b.used.store(used + n, std::memory_order_relaxed);
                return b.data.get() + used;
            }
        } else {
            std::size_t used = b.used.load(std::memory_order_relaxed);
            while (b.capacity - used >= n)
                if (b.used.compare_exchange_weak(used, used + n, std::memory_order_relaxed))
                    return b.data.get() + used;
        }
    }
    const std::size_t last = blocks_.empty() ? 0 : blocks_.back()->capacity;
    auto block = std::make_shared<Block>(std::max(n, std::clamp(last * 2, kFirstBlock, kLargestBlock)));
    block->used.store(n, std::memory_order_relaxed);
    char* const at = block->data.get();
    blocks_.push_back(std::move(block));
    return at;
}

void Lines::push_back(std::string_view line)
{
    if (line.empty()) {
        views_.emplace_back();
        return;
    }
    char* const at = room(line.size());
    std::memcpy(at, line.data(), line.size());
    views_.emplace_back(at, line.size());
}

void Lines::set(std::size_t i, std::string_view line)
{
    if (line.empty()) {
        views_[i] = {};
        return;
    }
    char* const at = room(line.size());
    std::memcpy(at, line.data(), line.size());
    views_[i] = { at, line.size() };
}

Lines::const_iterator Lines::insert(const_iterator pos, std::string_view line)
{
    const auto at = pos - views_.begin();
    std::string_view stored;
    if (!line.empty()) {
        char* const p = room(line.size());
        std::memcpy(p, line.data(), line.size());
        stored = { p, line.size() };
    }
    return views_.insert(views_.begin() + at, stored);
}

void Lines::share(const Lines& from)
{
    if (&from == this)
        return;
    // The block this list adds to stays the last one, unless it has none.
    std::shared_ptr<Block> tail = blocks_.empty() ? nullptr : blocks_.back();
    if (tail)
        blocks_.pop_back();
    for (const auto& b : from.blocks_)
        if (b != tail && std::find(blocks_.begin(), blocks_.end(), b) == blocks_.end())
            blocks_.push_back(b);
    if (tail)
        blocks_.push_back(std::move(tail));
}

void Lines::insert(std::size_t at, const Lines& from, std::size_t first, std::size_t last)
{
    if (first >= last)
        return;
    share(from);
    const auto begin = from.views_.begin();
    if (&from == this) {
        const std::vector<std::string_view> copy(
            begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(last));
        views_.insert(views_.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
        return;
    }
    views_.insert(views_.begin() + static_cast<std::ptrdiff_t>(at),
        begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(last));
}

void Lines::clear() noexcept
{
    views_.clear();
    blocks_.clear();
}

} // namespace kvelar
