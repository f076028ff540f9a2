#pragma once

// Lines: an ordered list of lines of text whose characters live in a few large blocks shared by
// every copy of the list. A list read from a file holds one view per line into the blocks the
// reader filled; a copy copies the views, not the text, and keeps the blocks alive; adding a line
// copies only that line's characters. Parsing a base of a million lines therefore makes a handful
// of allocations instead of a million, and dropping it frees a handful.
//
// Elements are std::string_view, valid as long as any list holding them lives. The list is
// indexable and iterable like a std::vector<std::string>, but it is changed only through its own
// calls (push_back, set, insert, erase, ...), since its characters are shared.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvelar {

class Lines {
public:
    using value_type = std::string_view;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const std::string_view&;
    using const_reference = const std::string_view&;
    using const_iterator = std::vector<std::string_view>::const_iterator;
    using iterator = const_iterator;

    Lines() = default;
    Lines(std::initializer_list<std::string_view> lines);
    // Any range of texts (std::string, std::string_view, const char*), copied.
    template <typename It> Lines(It first, It last)
    {
        for (; first != last; ++first)
            push_back(std::string_view(*first));
    }
    explicit Lines(const std::vector<std::string>& lines)
        : Lines(lines.begin(), lines.end())
    {
    }
    // n copies of one line (its characters are stored once).
    Lines(std::size_t n, std::string_view line);

    std::size_t size() const noexcept { return views_.size(); }
    bool empty() const noexcept { return views_.empty(); }
    const std::string_view& operator[](std::size_t i) const noexcept { return views_[i]; }
    const std::string_view& at(std::size_t i) const { return views_.at(i); }
    const std::string_view& front() const noexcept { return views_.front(); }
    const std::string_view& back() const noexcept { return views_.back(); }
    const_iterator begin() const noexcept { return views_.begin(); }
    const_iterator end() const noexcept { return views_.end(); }
    const_iterator cbegin() const noexcept { return views_.begin(); }
    const_iterator cend() const noexcept { return views_.end(); }

    // The lines as separate strings (for code that keeps or edits them one by one).
    std::vector<std::string> strings() const;

    void reserve(std::size_t lines) { views_.reserve(lines); }
    void push_back(std::string_view line);
    template <typename... Args> void emplace_back(Args&&... args)
    {
        push_back(std::string_view(std::forward<Args>(args)...));
    }
    void pop_back() noexcept { views_.pop_back(); }
    // Replaces line i (i < size()).
    void set(std::size_t i, std::string_view line);
    const_iterator insert(const_iterator pos, std::string_view line);
    template <typename It> const_iterator insert(const_iterator pos, It first, It last)
    {
        const auto at = pos - views_.begin();
        Lines added(first, last);
        insert(static_cast<std::size_t>(at), added, 0, added.size());
        return views_.begin() + at;
    }
    // Lines [first, last) of `from` go before line `at`, sharing their characters with `from`
    // (nothing is copied but the views).
    void insert(std::size_t at, const Lines& from, std::size_t first, std::size_t last);
    void append(const Lines& from, std::size_t first, std::size_t last) { insert(size(), from, first, last); }
    const_iterator erase(const_iterator pos) { return views_.erase(pos); }
    const_iterator erase(const_iterator first, const_iterator last) { return views_.erase(first, last); }
    // Fewer lines are cut from the end; more are added as empty lines.
    void resize(std::size_t n) { views_.resize(n); }
    template <typename It> void assign(It first, It last) { *this = Lines(first, last); }
    void clear() noexcept;

    friend bool operator==(const Lines& a, const Lines& b) noexcept { return a.views_ == b.views_; }

private:
    struct Block;
    // Room for n characters in a block that this list may write to.
    char* room(std::size_t n);
    void share(const Lines& from);

    std::vector<std::string_view> views_;
    std::vector<std::shared_ptr<Block>> blocks_;
};

} // namespace kvelar
