// Speed Word against a large dictionary: one whole search has to fit in one tick of the event loop
// (10 to 16 ms), whatever the dictionary holds.

#include "codepage.h"
#include "speed_word.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace kvelar;

namespace {

// n Cyrillic words of 5 to 12 letters, none of which begins with the probe word "щщщ" unless the
// match is asked to be the last entry.
Lines makeDictionary(int n, bool matchAtEnd)
{
    Lines d;
    d.reserve(static_cast<std::size_t>(n));
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int length = 5 + static_cast<int>((seed >> 16) % 8);
        std::string word;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            // а..ш (0xE0..0xF8): never 'щ', so nothing matches the probe by chance.
            word.push_back(static_cast<char>(0xE0 + (seed >> 16) % 25));
        }
        d.push_back(std::move(word));
    }
    if (matchAtEnd)
        d.set(d.size() - 1, cp1251::fromUtf8("ЩЩЩИНА"));
    return d;
}

// The longest search: every entry shares the first letters of the word and the match is the last.
Lines makeNearMissDictionary(int n)
{
    Lines d(static_cast<std::size_t>(n), cp1251::fromUtf8("ЩЩЩА"));
    d.set(d.size() - 1, cp1251::fromUtf8("ЩЩЩБ"));
    return d;
}

void searchWholeList(benchmark::State& st, const Lines& d, const std::string& line)
{
    for (auto _ : st) {
        speedword::State s;
        s.completionIndex = -1;
        benchmark::DoNotOptimize(speedword::search(d, line, s));
    }
    st.counters["entries"] = static_cast<double>(d.size());
    st.SetItemsProcessed(st.iterations() * static_cast<long>(d.size()));
}

void BM_SearchNoMatch(benchmark::State& st)
{
    const Lines d = makeDictionary(static_cast<int>(st.range(0)), false);
    searchWholeList(st, d, cp1251::fromUtf8("Я хочу щщщ"));
}
BENCHMARK(BM_SearchNoMatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SearchMatchAtEnd(benchmark::State& st)
{
    const Lines d = makeDictionary(static_cast<int>(st.range(0)), true);
    searchWholeList(st, d, cp1251::fromUtf8("Я хочу щщщ"));
}
BENCHMARK(BM_SearchMatchAtEnd)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SearchNearMisses(benchmark::State& st)
{
    const Lines d = makeNearMissDictionary(static_cast<int>(st.range(0)));
    searchWholeList(st, d, cp1251::fromUtf8("Я хочу щщщб"));
}
BENCHMARK(BM_SearchNearMisses)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Switching Speed Word reads the whole file again.
void BM_LoadDictionary(benchmark::State& st)
{
    const Lines d = makeDictionary(static_cast<int>(st.range(0)), true);
    std::string bytes;
    for (const std::string_view e : d)
        (bytes += e) += "\r\n";
    for (auto _ : st)
        benchmark::DoNotOptimize(text::parsePlain(bytes));
    st.SetBytesProcessed(st.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_LoadDictionary)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
