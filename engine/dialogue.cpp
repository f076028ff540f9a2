// The turn (SpeakClick), the reply search and delivery with its two timers.

#include "dialogue.h"

#include "base_backup.h"
#include "base_files.h"
#include "base_lock.h"
#include "codepage.h"
#include "phrase_grammar.h"
#include "word_lists.h"

#include <algorithm>

namespace kvelar {

namespace {

constexpr const char* kUserSound = "Sound\\Button3.wav";
constexpr const char* kBotSound = "Sound\\CpuSound.wav";

constexpr std::size_t kLongLine = 110;
constexpr int kT9Interval = 1000;

} // namespace

Dialogue::Dialogue(DialogueHost& host, Clock& clock, RandomSource& random, SoundOutput& sound)
    : host_(host)
    , clock_(clock)
    , random_(random)
    , sound_(sound)
{
}

// --- Shared helpers -----------------------------------------------------------------------------

std::shared_ptr<const Lines> Dialogue::load(std::string_view fileName)
{
    workingBuffer_.load(fileName);
    return workingBuffer_.snapshot();
}

void Dialogue::saveWorkingBuffer(std::string_view fileName)
{
    backup::beforeSave([this](const std::string& m) { host_.notice(m); });
    workingBuffer_.save(fileName);
}

std::string Dialogue::randomLine(const Lines& lines)
{
    const int n = countLines(lines);
    if (n == 0) {
        randomIndex_ = 0;
        return {};
    }
    randomIndex_ = random_.below(n);
    if (readLine(lines, randomIndex_).empty()) {
        // An empty line inside a list (a file edited by hand) is no answer: the draw is made again
        // over the list's other lines, which keeps it uniform over them. A list of empty lines
        // still gives the empty text.
        int filled = 0;
        for (int i = 0; i < n; ++i)
            filled += readLine(lines, i).empty() ? 0 : 1;
        if (filled > 0) {
            int k = random_.below(filled);
            for (randomIndex_ = 0; readLine(lines, randomIndex_).empty() || k-- > 0; ++randomIndex_) { }
        }
    }
    return std::string(readLine(lines, randomIndex_));
}

void Dialogue::appendToWorkingBuffer(std::string text)
{
    // An empty last line is no line of the list (it is not counted): the new line takes its place.
    // Appended after it, it would turn it into an empty line that a draw could pick.
    if (workingBuffer_.count() < static_cast<int>(workingBuffer_.lines().size()))
        workingBuffer_.remove(workingBuffer_.count());
    workingBuffer_.append(std::move(text));
}

std::string Dialogue::randomLine(std::string_view fileName)
{
    const auto lines = load(fileName);
    return randomLine(*lines);
}

void Dialogue::logEntry(Speaker speaker, const std::string& text)
{
    std::string entry = "[";
    entry.append(clock_.time()).append("] ");
    entry.append(speaker == Speaker::User ? "USER:     " : "CPU:     ").append(text);
    log_.append(std::move(entry));
}

void Dialogue::showBotLine(const std::string& text)
{
    host_.showLine(Speaker::Bot, text);
    logEntry(Speaker::Bot, text);
}

// --- The turn -----------------------------------------------------------------------------------

void Dialogue::normaliseUserLine()
{
    std::string& line = userLine_;
    if (line.empty())
        return;
    if (cp1251::isCyrillicLower(line.front()))
        line.front() = cp1251::upper(line.front());
    const char last = line.back();
    if (last == ',')
        line.back() = '.';
    else if (last != '.' && last != '!' && last != '?')
        line.push_back('.');
}

bool Dialogue::speak(const std::string& capturedLine, DialogueMode mode, const std::string& exchangePath)
{
    // Nothing to answer: an empty exchange file must not produce a turn, a log entry or a learned
    // phrase "." in the base.
    if (capturedLine.empty())
        return false;
    std::string line = capturedLine;
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (std::any_of(line.begin(), line.end(), cp1251::isControl))
        return false;

    random_.reseed();
    userLine_ = std::move(line);
    host_.setBusyCursor(true);
    delayedReply_.clear();
    t13PartCurrent_ = false;
    branchKey_.clear();
    randomIndex_ = 0;
    lineIndex_ = 0;
    Turn turn;
    turn.rawLength = capturedLine.size();

    normaliseUserLine();
    sound_.play(kUserSound);
    host_.showLine(Speaker::User, userLine_);
    logEntry(Speaker::User, userLine_);

    // From the first load that learning depends on (the search's Words.Dat) to the last save, no
    // other program sharing the folder may change the base: each file is loaded under the lock,
    // so a change another program saved is seen, and nothing it learned is saved over.
    const BaseLock baseLock;

    turn.learningCopy = userLine_;
    turn.remark = true;

    if (cp1251::upper(userLine_) == cp1251::upper(prevUserLine_)) {
        botLine_ = randomLine(base_files::kPovtor.path);
    } else {
        turn.remark = false;
        if (abusiveEntry(userLine_) >= 0) {
            botLine_ = randomLine(base_files::kX.path);
            load(base_files::kCollection.path);
            appendToWorkingBuffer(">>> " + userLine_);
            saveWorkingBuffer(base_files::kCollection.path);
        } else {
            turn.personal = firstFoundEntry(filterNrList(), userLine_) >= 0;
            turn.remark = true;
            if (!selectReply(turn))
                fallbackAndLearn(turn);
        }
    }

    deliver(turn, mode, exchangePath);

    prevBotLine_ = botLine_;
    prevUserLine_ = userLine_;
    lastBotLine_ = botLine_;
    host_.clearInput();
    idleTicks_ = 0;
    return true;
}

// --- Reply search -------------------------------------------------------------------------------

bool Dialogue::selectReply(Turn& turn)
{
    const int r = random_.between(1, 6);
    if (r != 2 && r != 6 && userLine_.size() >= kLongLine) {
        botLine_ = randomLine(base_files::kBigString.path);
        return true;
    }

    auto base = load(base_files::kWords.path);
    turn.words = base;
    if (branchDepth_ >= 1) {
        turn.remark = false;
        if (branchScan(base))
            return true;
        branchDepth_ = 0;
    }

    int found = search_.wholeKey(base, userLine_);
    if (found < 0)
        found = search_.wordSequence(base, userLine_);
    if (found < 0)
        return false;

    lineIndex_ = found;
    const std::string_view line = readLine(*base, found);
    takeReply(line);
    answerLine_ = found;
    ++branchDepth_;
    exitMarkCheck(line);
    turn.remark = false;
    return true;
}

bool Dialogue::branchScan(const std::shared_ptr<const Lines>& base)
{
    const Lines& lines = *base;
    const int n = countLines(lines);
    for (;;) {
        ++answerLine_;
        if (answerLine_ > n - 1)
            return false;
        const std::string_view line = readLine(lines, answerLine_);
        const int depth = phrase::branchDepth(line);
        if (depth == 0)
            return false;
        if (depth != branchDepth_)
            continue;
        branchIndent_ = depth;
        if (!phrase::answers(line))
            continue;
        const std::string_view key = phrase::key(line)->substr(static_cast<std::size_t>(depth));
        branchKey_.assign(key);
        if (!fragmentFound(key, userLine_))
            continue;
        takeReply(line);
        ++branchDepth_;
        return true;
    }
}

void Dialogue::takeReply(std::string_view line)
{
    replyNumber_ = random_.between(1, phrase::replyCount(line));
    phrase::Reply reply = phrase::reply(line, replyNumber_);
    botLine_ = std::move(reply.text);
    delayedReply_ = std::move(reply.delayed);
}

void Dialogue::exitMarkCheck(std::string_view line)
{
    host_.setTimerEnabled(TimerId::T4, phrase::hasExitMark(line));
}

// --- Delivery -----------------------------------------------------------------------------------

void Dialogue::repeatGuard()
{
    if (cp1251::upper(botLine_) != cp1251::upper(lastBotLine_))
        return;
    botLine_ += "     " + randomLine(base_files::kCpuPvt.path);
}

void Dialogue::deliver(const Turn& turn, DialogueMode mode, const std::string& exchangePath)
{
    repeatGuard();
    sound_.play(kBotSound);
    showBotLine(botLine_);

    if (!delayedReply_.empty() && random_.between(1, 2) == 1) {
        t13Armed_ = true;
        t13PartCurrent_ = true;
        host_.setTimerEnabled(TimerId::T13, true);
    }

    host_.setBusyCursor(false);

    if (turn.remark) {
        if (random_.between(1, 3) == 1) {
            remarkSource_ = load(base_files::kAi.path);
            t9Armed_ = true;
            host_.setTimerEnabled(TimerId::T9, true);
        } else {
            t9Armed_ = false;
            host_.setTimerEnabled(TimerId::T9, false);
        }
    }

    if (mode == DialogueMode::CpuCpu) {
        LineList exchange;
        exchange.append(botLine_);
        exchange.saveOver(exchangePath);
    }
}

void Dialogue::T13Timer()
{
    random_.reseed();
    const int interval = 100 + random_.below(1000);
    host_.setTimerInterval(TimerId::T13, interval);
    delayTicks_ += 15;
    if (!t13PartCurrent_) {
        // The reply this part belonged to has been followed by another turn: drop it, and give
        // the shared counter back so that a waiting follow-up remark still comes.
        delayTicks_ = 0;
        t13Armed_ = false;
        host_.setTimerEnabled(TimerId::T13, false);
        return;
    }
    if (delayTicks_ < interval)
        return;
    sound_.play(kBotSound);
    showBotLine(delayedReply_);
    delayTicks_ = 0;
    t13Armed_ = false;
    t13PartCurrent_ = false;
    host_.setTimerEnabled(TimerId::T13, false);
}

void Dialogue::T9Timer()
{
    delayTicks_ += 500;
    if (delayTicks_ != kT9Interval)
        return;
    host_.setBusyCursor(true);
    std::string remark;
    if (remarkSource_) {
        const int n = countLines(*remarkSource_);
        // The first line is never chosen; a file without a second line gives the empty text.
        if (n >= 2)
            remark = std::string(readLine(*remarkSource_, random_.between(1, n - 1)));
    }
    sound_.play(kBotSound);
    showBotLine(remark);
    host_.setBusyCursor(false);
    delayTicks_ = 0;
    t9Armed_ = false;
    host_.setTimerEnabled(TimerId::T9, false);
}

void Dialogue::undo()
{
    host_.removeLastShownLine();
    const int last = static_cast<int>(log_.lines().size()) - 1;
    if (last >= 0)
        log_.remove(last);
}

// --- State --------------------------------------------------------------------------------------

const LineList& Dialogue::transcript() const noexcept
{
    return log_;
}
const std::string& Dialogue::userLine() const noexcept
{
    return userLine_;
}
const std::string& Dialogue::botLine() const noexcept
{
    return botLine_;
}
const std::string& Dialogue::prevUserLine() const noexcept
{
    return prevUserLine_;
}
const std::string& Dialogue::prevBotLine() const noexcept
{
    return prevBotLine_;
}
const std::string& Dialogue::lastBotLine() const noexcept
{
    return lastBotLine_;
}
const std::string& Dialogue::delayedReply() const noexcept
{
    return delayedReply_;
}
int Dialogue::idleTicks() const noexcept
{
    return idleTicks_;
}
int Dialogue::delayTicks() const noexcept
{
    return delayTicks_;
}
int Dialogue::branchDepth() const noexcept
{
    return branchDepth_;
}
int Dialogue::answerLine() const noexcept
{
    return answerLine_;
}

} // namespace kvelar
