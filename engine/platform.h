#pragma once

// The services the conversation engine asks of its front end (the window, the terminal program,
// a test). The engine never reaches the outside world except through these and through files.

#include <string>
#include <string_view>

namespace kvelar {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::string date() const = 0; // short date, "dd.MM.yyyy"
    virtual std::string time() const = 0; // long time, "HH:mm:ss"
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // "Reseed from the clock" before a handler draws. Must never make two draws repeat: a sound
    // source seeds once and may treat this as a no-op.
    virtual void reseed() = 0;
    // Uniform integer in [0, bound); bound >= 1.
    virtual int below(int bound) = 0;
    // Uniform integer in [lo, hi], lo <= hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

// Sound playback by file name as the program spells it ("Sound\CpuSound.wav"). Never blocks and
// never fails: a missing file or audio device plays nothing.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(std::string_view fileName) = 0;
};

enum class Speaker { User, Bot };

// The timers a turn arms or stops. Their tick handlers live in the engine (Dialogue::T13Timer,
// Dialogue::T9Timer); the closing animation T4 lives in the front end.
enum class TimerId { T4, T9, T13 };

// The window side of a dialogue turn.
class DialogueHost {
public:
    virtual ~DialogueHost() = default;
    // Appends a line to the dialogue display in the speaker's style. (The transcript entry is
    // written by the engine itself.)
    virtual void showLine(Speaker speaker, const std::string& text) = 0;
    // Removes the display's last line (undo).
    virtual void removeLastShownLine() = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // Empties the input line at the end of a turn.
    virtual void clearInput() = 0;
    virtual void setTimerEnabled(TimerId timer, bool enabled) = 0;
    virtual void setTimerInterval(TimerId timer, int milliseconds) = 0;
    // A notice that stops nothing (a learning journal or a backup that could not be written),
    // Windows-1251. Each kind is handed over once per run.
    virtual void notice(const std::string& text) { (void)text; }
};

} // namespace kvelar
