// Load and save of a large phrase base, RTF and plain text.
//
// The base is generated: 100,000 lines of Russian-looking 1251 text in the grammar of the phrase
// base (upper-cased keys, replies with ';', some delayed parts and branch lines), about 6 MB of
// text. Throughput is reported against the bytes of the file (bytes_per_second) and against the
// bytes of text it holds (the "text" counter).

#include "codepage.h"
#include "files.h"
#include "line_list.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <unistd.h>

using namespace kvelar;

namespace {

std::string word(std::mt19937& rng)
{
    static const char* syllables[]
        = { "при", "вет", "ка", "ко", "ну", "да", "не", "то", "мы", "ло", "ре", "ст", "ва", "жи", "ёл", "шу",
              "ща", "бы", "ть", "по", "зд", "ра", "вс", "тв", "уй", "хо", "ро", "шо", "де", "ла" };
    std::string w;
    const int n = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i)
        w += cp1251::fromUtf8(syllables[rng() % std::size(syllables)]);
    return w;
}

std::string phrase(std::mt19937& rng, int words)
{
    std::string p;
    for (int i = 0; i < words; ++i) {
        if (i)
            p += ' ';
        p += word(rng);
    }
    p[0] = cp1251::upper(p[0]);
    return p;
}

const Lines& base()
{
    static const Lines lines = [] {
        std::mt19937 rng(2526);
        Lines l;
        l.reserve(100'000);
        l.push_back(cp1251::fromUtf8("База фраз"));
        static const char* ends[] = { ".", "!", "?" };
        while (l.size() < 100'000) {
            std::string line;
            if (rng() % 5 == 0)
                line.assign(1 + rng() % 2, '_');
            line += cp1251::upper(phrase(rng, 2 + static_cast<int>(rng() % 3))) + ends[rng() % 3] + '^';
            const int replies = 1 + static_cast<int>(rng() % 2) + (rng() % 4 == 0 ? 1 : 0);
            for (int r = 0; r < replies; ++r) {
                line += phrase(rng, 3 + static_cast<int>(rng() % 3)) + ends[rng() % 3];
                if (rng() % 6 == 0)
                    line += '|' + phrase(rng, 2) + '.';
                line += ';';
            }
            if (rng() % 50 == 0)
                line += '@';
            l.push_back(std::move(line));
        }
        return l;
    }();
    return lines;
}

std::int64_t textBytes()
{
    std::int64_t n = 0;
    for (const auto& l : base())
        n += static_cast<std::int64_t>(l.size() + 2);
    return n;
}

std::string plainBytes()
{
    std::string out;
    for (const auto& l : base())
        (out += l) += "\r\n";
    return out;
}

void report(benchmark::State& state, std::size_t fileBytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileBytes));
    state.counters["text"] = benchmark::Counter(static_cast<double>(state.iterations() * textBytes()),
        benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
    state.counters["file_MB"] = static_cast<double>(fileBytes) / (1 << 20);
}

// A folder of its own for the file benchmarks.
class Folder {
public:
    Folder()
    {
        path_ = std::filesystem::temp_directory_path() / ("kvelar-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void BM_RtfParse(benchmark::State& state)
{
    const std::string rtf = text::writeRtf(base());
    for (auto _ : state)
        benchmark::DoNotOptimize(text::parse(rtf));
    report(state, rtf.size());
}

// The parse with each way of gathering a chunk's characters: 0 one by one (SSE2 alone), 1 with
// SSSE3's byte shuffle, 2 with AVX2 (each falls back to the widest the processor has).
void BM_RtfParseGathering(benchmark::State& state)
{
    const std::string rtf = text::writeRtf(base());
    const auto gather = static_cast<text::detail::RtfGather>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(text::detail::parseRtfGathering(rtf, gather));
    report(state, rtf.size());
}

void BM_PlainParse(benchmark::State& state)
{
    const std::string plain = plainBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::parse(plain));
    report(state, plain.size());
}

// Every load reads and parses the file: the parse cache is emptied before each one.
void loadFromFile(benchmark::State& state, const std::string& bytes)
{
    Folder folder;
    const std::string name = folder.file("Words.Dat");
    files::writeAll(name, bytes);
    LineList list;
    for (auto _ : state) {
        LineList::forgetParsedFiles();
        list.load(name);
        benchmark::DoNotOptimize(list.count());
    }
    report(state, bytes.size());
}

void BM_RtfLoadFile(benchmark::State& state)
{
    loadFromFile(state, text::writeRtf(base()));
}

void BM_PlainLoadFile(benchmark::State& state)
{
    loadFromFile(state, plainBytes());
}

// A load of a file that is known and unchanged: no read, no parse.
void BM_RtfLoadUnchanged(benchmark::State& state)
{
    Folder folder;
    const std::string name = folder.file("Words.Dat");
    LineList list;
    list.setLines(base());
    list.save(name);
    ::usleep(200'000); // past the file system clock's tick, so the stamp alone proves the content
    list.load(name);
    for (auto _ : state) {
        list.load(name);
        benchmark::DoNotOptimize(list.count());
    }
}

// A load right after this program's own save: the content is the one just saved.
void BM_RtfLoadRightAfterSave(benchmark::State& state)
{
    Folder folder;
    const std::string name = folder.file("Words.Dat");
    LineList list;
    list.setLines(base());
    LineList other;
    for (auto _ : state) {
        state.PauseTiming();
        list.save(name);
        state.ResumeTiming();
        other.load(name);
        benchmark::DoNotOptimize(other.count());
    }
    report(state, text::writeRtf(base()).size());
}

// A load of a file parsed moments after someone else wrote it: a stamp this fresh cannot prove
// that nobody rewrote the file within the same clock tick, so the file is read and its
// fingerprint compared (it is not parsed again).
void BM_RtfLoadFreshFile(benchmark::State& state)
{
    Folder folder;
    const std::string name = folder.file("Words.Dat");
    const std::string bytes = text::writeRtf(base());
    LineList list;
    for (auto _ : state) {
        state.PauseTiming();
        files::writeAll(name, bytes);
        LineList::forgetParsedFiles();
        list.load(name);
        state.ResumeTiming();
        list.load(name);
        benchmark::DoNotOptimize(list.count());
    }
    report(state, bytes.size());
}

void BM_RtfSerialise(benchmark::State& state)
{
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string rtf = text::writeRtf(base());
        size = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    report(state, size);
}

// The whole save: serialise, write, flush to disk, rename, sync the folder.
void BM_RtfSaveDurable(benchmark::State& state)
{
    Folder folder;
    const std::string name = folder.file("Words.Dat");
    LineList list;
    list.setLines(base());
    for (auto _ : state)
        list.save(name);
    report(state, text::writeRtf(base()).size());
}

} // namespace

BENCHMARK(BM_RtfParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfParseGathering)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfLoadUnchanged)->Unit(benchmark::kMicrosecond);
// Each timed load follows an untimed durable save: a fixed number keeps the run short.
BENCHMARK(BM_RtfLoadRightAfterSave)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfLoadFreshFile)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfSaveDurable)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
