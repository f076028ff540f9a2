// One dialogue turn on generated phrase bases of 1,000 to 1,000,000 lines:
//  - BM_AnsweredTurn: the line is answered by a key near the end of Words.Dat, so the whole base is
//    searched (and nothing is written but the transcript in memory);
//  - BM_LearningTurn: nothing answers, a fallback is given, the phrase is appended, the reply is
//    attached to the previous bot line's phrase (moved to the end) and the files are saved durably
//    (spaced:1 with turns as far apart as a person types them, spaced:0 back to back);
//  - BM_AnsweredAfterLearning: an answered turn right after a learning turn (only the answered
//    turn is timed), against BM_AnsweredTurn in a dialogue that learned nothing;
//  - BM_DurableWriteFloor: one durable write (write, flush to disk, rename) of the files a learning
//    turn must rewrite, the floor no implementation can beat.
// Counters: file_MB (Words.Dat on disk), mem_MB (resident memory the loaded base adds), mem_ratio.

#include "codepage.h"
#include "dialogue.h"
#include "files.h"
#include "line_list.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

using namespace kvelar;

std::string w(std::string_view utf8)
{
    return cp1251::fromUtf8(utf8);
}

class NullHost final : public DialogueHost {
public:
    void showLine(Speaker, const std::string&) override { }
    void removeLastShownLine() override { }
    void setBusyCursor(bool) override { }
    void clearInput() override { }
    void setTimerEnabled(TimerId, bool) override { }
    void setTimerInterval(TimerId, int) override { }
};
class NullSound final : public SoundOutput {
public:
    void play(std::string_view) override { }
};
class FixedClock final : public Clock {
public:
    std::string date() const override { return "17.12.2026"; }
    std::string time() const override { return "10:00:00"; }
};
// Draws 0, 1, 0, 1, ...: a learning turn makes three draws, so its fallback answer alternates
// between the two lines of W2 and the repeat guard never fires.
class AlternatingRandom final : public RandomSource {
public:
    void reseed() override { }
    int below(int bound) override { return bound > 1 ? (k_++ % 2) : 0; }

private:
    int k_ = 0;
};

// What a dialogue needs from the platform, doing nothing that would be timed with it.
struct NullServices {
    NullHost host;
    FixedClock clock;
    AlternatingRandom random;
    NullSound sound;
};

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A working folder with a generated base: n lines of about 60 characters (random Cyrillic words
// for keys and replies), written as RTF as the program writes it.
class GeneratedBase {
public:
    // w2Lines: W2.Dat's length, where learning appends the user's lines (at least the two
    // fallback answers); logLines: lines already in Log.Quoran from earlier dialogues.
    explicit GeneratedBase(int n, int w2Lines = 2, int logLines = 0)
    {
        std::random_device rd;
        path_ = std::filesystem::current_path()
            / ("kvelar-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_ / "Base");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);

        std::mt19937 gen(n);
        const std::string letters = w("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯ");
        auto word = [&](bool upper) {
            std::string s;
            const int len = 3 + static_cast<int>(gen() % 6);
            for (int i = 0; i < len; ++i) {
                const char c = letters[gen() % letters.size()];
                s += upper ? c : cp1251::lower(c);
            }
            return s;
        };
        Lines lines;
        lines.reserve(static_cast<std::size_t>(n));
        lines.push_back("HEADER");
        lines.push_back(w("ОТВЕТ А.^Да.;"));
        lines.push_back(w("ОТВЕТ Б.^Нет.;"));
        while (static_cast<int>(lines.size()) < n - 2) {
            std::string line = word(true) + " " + word(true) + " " + word(true) + ".^";
            line += word(false) + " " + word(false) + ";" + word(false) + " " + word(false) + ";";
            if (gen() % 10 == 0)
                line = "_" + line;
            lines.push_back(std::move(line));
        }
        // The answering keys are near the end, so the whole base is searched first.
        lines.push_back(w("ЗНАЕШЬ ЧТО-НИБУДЬ?^Кое-что знаю.;"));
        lines.push_back(w("РАССКАЖИ ПРО ЭТО.^Это долгая история.;"));
        wordsBytes_ = text::writeRtf(lines);
        files::writeAll("Base\\Words.Dat", wordsBytes_);
        Lines w2 { w("Ответ А."), w("Ответ Б.") };
        while (static_cast<int>(w2.size()) < w2Lines)
            w2.push_back(word(false) + " " + word(false) + " " + word(false) + ".");
        w2Bytes_ = text::writeRtf(w2);
        Lines log;
        while (static_cast<int>(log.size()) < logLines)
            log.push_back(log.size() % 40 == 0
                    ? w("//Диалог от 17.12.2026 в 10:00:00")
                    : "- " + word(false) + " " + word(false) + " " + word(false) + ".");
        files::writeAll("Base\\Log.Quoran", text::writeRtf(log));
        files::writeAll("Base\\W2.Dat", w2Bytes_);
        for (const char* name :
            { "W1.Dat", "X.Dat", "Povtor.Dat", "BigString.Dat", "CPUpvt.dat", "AI.dat", "Collection.Dat" })
            files::writeAll(std::string("Base\\") + name, text::writeRtf({ w("Строка."), w("Ещё строка.") }));
        // A file written a moment ago is too fresh for its stamp to prove it unchanged and is read
        // once more at its next use; the base of a running program is older than that.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ~GeneratedBase()
    {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    double fileMegabytes() const { return static_cast<double>(wordsBytes_.size()) / 1e6; }
    const std::string& wordsBytes() const { return wordsBytes_; }
    const std::string& w2Bytes() const { return w2Bytes_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    std::string wordsBytes_;
    std::string w2Bytes_;
};

void BM_AnsweredTurn(benchmark::State& state)
{
    GeneratedBase base(static_cast<int>(state.range(0)));
    NullServices s;
    Dialogue dialogue(s.host, s.clock, s.random, s.sound);
    const std::string lines[] = { w("А ты знаешь что-нибудь?"), w("Ну расскажи про это.") };
    // Memory the generator freed is handed back first, so the figure is what the loaded base holds
    // (the parsed lines and the search's summary of them).
    malloc_trim(0);
    const long before = residentBytes();
    dialogue.speak(lines[1]);
    const long after = residentBytes();
    int k = 0;
    for (auto _ : state) {
        dialogue.speak(lines[k++ % 2]);
        if (k % 4096 == 0)
            dialogue.newDialogue(); // the transcript would otherwise grow through the whole run
    }
    if (dialogue.botLine().empty())
        state.SkipWithError("no answer");
    state.counters["file_MB"] = base.fileMegabytes();
    state.counters["mem_MB"] = static_cast<double>(after - before) / 1e6;
    state.counters["mem_ratio"] = static_cast<double>(after - before) / 1e6 / base.fileMegabytes();
}

void BM_LearningTurn(benchmark::State& state)
{
    GeneratedBase base(static_cast<int>(state.range(0)));
    NullServices s;
    Dialogue dialogue(s.host, s.clock, s.random, s.sound);
    dialogue.speak(w("Первая фраза разговора.")); // gives the previous bot line
    // spaced: turns at least 0.15 s apart, as a person types them. Otherwise back to back (a fast
    // exchange-file feed): the file is then still too fresh for its stamp to prove it unchanged
    // and each turn reads it once more before trusting the parsed copy.
    const bool spaced = state.range(1) != 0;
    int k = 0;
    // The run's first save backs the base up (once per run): not part of a turn's cost.
    dialogue.speak(w("Новая фраза номер ") + std::to_string(++k) + ".");
    for (auto _ : state) {
        dialogue.speak(w("Новая фраза номер ") + std::to_string(++k) + ".");
        if (spaced) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            state.ResumeTiming();
        }
    }
    state.counters["file_MB"] = base.fileMegabytes();
}

void BM_AnsweredAfterLearning(benchmark::State& state)
{
    GeneratedBase base(static_cast<int>(state.range(0)));
    NullServices s;
    Dialogue dialogue(s.host, s.clock, s.random, s.sound);
    dialogue.speak(w("Первая фраза разговора."));
    const std::string lines[] = { w("А ты знаешь что-нибудь?"), w("Ну расскажи про это.") };
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialogue.speak(w("Новая фраза номер ") + std::to_string(++k) + ".");
        state.ResumeTiming();
        dialogue.speak(lines[k % 2]);
    }
    if (dialogue.botLine().empty())
        state.SkipWithError("no answer");
    state.counters["file_MB"] = base.fileMegabytes();
}

// History that grows: a learning turn with a small Words.Dat (1,000 lines) and a W2.Dat of
// range(0) lines, where each such turn appends the user's line.
void BM_LearningTurnLongW2(benchmark::State& state)
{
    GeneratedBase base(1000, static_cast<int>(state.range(0)));
    NullServices s;
    Dialogue dialogue(s.host, s.clock, s.random, s.sound);
    dialogue.speak(w("Первая фраза разговора."));
    int k = 0;
    for (auto _ : state) {
        dialogue.speak(w("Новая фраза номер ") + std::to_string(++k) + ".");
        // The next turn's line must not be in W2 already (it is not) and the previous bot line
        // must not ask (W2 answers do not): each turn appends to W2.Dat.
    }
}

// History that grows: leaving a dialogue of 20 lines with a Log.Quoran of range(0) lines, the first
// exit of the program (the log is read as at start-up).
void BM_ExitLongLog(benchmark::State& state)
{
    GeneratedBase base(1000, 2, static_cast<int>(state.range(0)));
    NullServices s;
    const std::string lines[] = { w("А ты знаешь что-нибудь?"), w("Ну расскажи про это.") };
    for (auto _ : state) {
        state.PauseTiming();
        Dialogue dialogue(s.host, s.clock, s.random, s.sound);
        dialogue.writeTranscriptHeader();
        for (int k = 0; k < 10; ++k)
            dialogue.speak(lines[k % 2]);
        LineList::forgetParsedFiles();
        // The log was written by an earlier run, not moments ago: its stamp proves it unchanged.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        state.ResumeTiming();
        dialogue.writeExitLog();
    }
    state.counters["log_MB"] = static_cast<double>(files::stamp("Base\\Log.Quoran").size) / 1e6;
}

void BM_DurableWriteFloor(benchmark::State& state)
{
    GeneratedBase base(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        files::writeAll("Base\\Words.Dat", base.wordsBytes());
        files::writeAll("Base\\W2.Dat", base.w2Bytes());
    }
    state.counters["file_MB"] = base.fileMegabytes();
}

// Run with --benchmark_repetitions=5 for medians.
BENCHMARK(BM_AnsweredTurn)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearningTurn)
    ->ArgsProduct({ { 1000, 10000, 100000, 1000000 }, { 1, 0 } })
    ->ArgNames({ "lines", "spaced" })
    ->Unit(benchmark::kMillisecond);
// Each timed turn follows an untimed learning turn: a fixed number of them keeps the run short.
BENCHMARK(BM_AnsweredAfterLearning)->Arg(100000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsweredAfterLearning)->Arg(1000000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearningTurnLongW2)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExitLongLog)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableWriteFloor)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
