// Program file names ("Base\\Words.Dat": '\\' separators, letter case not significant) mapped
// onto the case-sensitive file system.

#include "paths.h"

#include "codepage.h"

#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace kvelar::files {
namespace {

namespace fs = std::filesystem;

bool exists(const std::string& path) noexcept
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The name of a directory entry as the program would spell it: entries written by Linux tools
// are UTF-8, entries unpacked from old archives may be raw 1251 bytes.
std::string entryKey(std::string_view entry)
{
    if (cp1251::isValidUtf8(entry))
        return cp1251::upper(cp1251::fromUtf8(entry));
    return cp1251::upper(entry);
}

// Finds the entry of `dir` whose name equals `component` (UTF-8) without regard to letter case.
// Several matches ("a.txt" and "A.TXT"): the smallest name wins, so the choice is stable.
bool findEntry(const std::string& dir, const std::string& component, std::string& found)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    const std::string want = entryKey(component);
    bool any = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (entryKey(name) == want && (!any || name < found)) {
            found.assign(name);
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

std::string joined(const std::string& dir, std::string_view component)
{
    if (dir.empty())
        return std::string(component);
    if (dir.back() == '/')
        return dir + std::string(component);
    return dir + '/' + std::string(component);
}

} // namespace

fs::path resolve(std::string_view name)
{
    std::string written = cp1251::toUtf8(name);
    for (char& c : written)
        if (c == '\\')
            c = '/';
    if (written.empty() || exists(written))
        return fs::path(written);

    std::string out = written.front() == '/' ? "/" : "";
    bool searching = true; // stays true while every folder so far exists
    std::size_t pos = 0;
    while (pos < written.size()) {
        std::size_t end = written.find('/', pos);
        if (end == std::string::npos)
            end = written.size();
        const std::string component = written.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty())
            continue;
        std::string candidate = joined(out, component);
        if (searching && component != "." && component != ".." && !exists(candidate)) {
            std::string found;
            if (findEntry(out, component, found))
                candidate = joined(out, found);
            else
                searching = false;
        }
        out = std::move(candidate);
    }
    if (written.back() == '/' && !out.empty() && out.back() != '/')
        out += '/';
    return fs::path(out);
}

} // namespace kvelar::files
