// Bot-initiated speech (greeting, idle remark) and the transcript with its log file.

#include "base_files.h"
#include "base_lock.h"
#include "codepage.h"
#include "dialogue.h"

namespace kvelar {

namespace {

constexpr const char* kBotSound = "Sound\\CpuSound.wav";

// "Начало диалога:" / "Конец диалога:", eleven blanks, then the date and time.
std::string stampLine(const char* utf8Title, const Clock& clock)
{
    return cp1251::fromUtf8(utf8Title) + std::string(11, ' ') + cp1251::fromUtf8("Дата - ") + clock.date()
        + "   |   " + cp1251::fromUtf8("Время - ") + clock.time();
}

} // namespace

void Dialogue::greet()
{
    random_.reseed();
    if (random_.between(1, 3) != 1)
        return;
    const auto lines = load(base_files::kBegin.path);
    host_.setBusyCursor(true);
    botLine_ = randomLine(*lines);
    host_.setBusyCursor(false);
    sound_.play(kBotSound);
    showBotLine(botLine_);
}

void Dialogue::idleTick()
{
    random_.reseed();
    // A threshold uniform over 90..120, drawn anew on every tick (one draw instead of drawing
    // 1..120 until it reaches 90: the same distribution, with no unbounded loop).
    const int threshold = random_.between(90, 120);
    ++idleTicks_;
    if (idleTicks_ < threshold)
        return;
    botLine_ = randomLine(base_files::kPause.path);
    repeatGuard();
    showBotLine(botLine_);
    sound_.play(kBotSound);
    idleTicks_ = 0;
}

void Dialogue::writeTranscriptHeader()
{
    log_.append({});
    log_.append(std::string(80, '-'));
    log_.append(stampLine("Начало диалога:", clock_));
    log_.append({});
    dialogueStart_ = clock_.date() + " " + clock_.time();
}

void Dialogue::newDialogue()
{
    log_.clear();
}

void Dialogue::writeExitLog()
{
    // The block is built apart and saved in one write: a missing or unwritable log file leaves both
    // the file and the transcript as they were, and the exit can be tried again.
    // Another program leaving at the same moment must not save over this block, nor this one
    // over its.
    const BaseLock baseLock;
    LineList block;
    block.load(base_files::kLog);
    block.append({});
    for (const std::string_view line : log_.lines())
        block.append(line);
    block.append({});
    block.append(stampLine("Конец диалога:", clock_));
    block.append(std::string(53, '='));
    block.save(base_files::kLog);
}

} // namespace kvelar
