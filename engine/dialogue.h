#pragma once

// The conversation engine's dialogue object: the module variables of a dialogue and every step
// that works on them without a window. The front end owns one Dialogue for the whole run and calls
// its handlers from its buttons and timers, each call running to its end.
//
// Errors: a step that fails to load or save a file throws PlatformError with the message to show;
// whatever the step did before stays done, exactly as the handler would stop at that step.

#include "line_list.h"
#include "platform.h"

#include <string>

namespace kvelar {

enum class DialogueMode { CpuUser, CpuCpu };

class Dialogue {
public:
    Dialogue(DialogueHost& host, Clock& clock, RandomSource& random, SoundOutput& sound);

    // --- The turn -------------------------------------------------------------------------------
    // SpeakClick in the Cpu\User mode: capturedLine is the text of the input line.
    // In the Cpu\Cpu mode: capturedLine is line 0 of the exchange buffer, and the bot's reply is
    // written back as the whole exchange file named exchangePath.
    // An empty captured line starts no turn and writes nothing.
    void speak(const std::string& capturedLine, DialogueMode mode = DialogueMode::CpuUser,
               const std::string& exchangePath = {});

    // Timer handlers the turn arms.
    void T13Timer(); // delayed part of a reply
    void T9Timer();  // follow-up remark

    // Undo (CancelClick): removes the display's and the transcript's last line. The caller arms the
    // start-of-dialogue effect afterwards.
    void undo();

    // --- Bot-initiated speech -------------------------------------------------------------------
    void greet();      // T10Timer: greeting, one chance in three
    void idleTick();   // T2Timer: idle remark after 90 to 120 silent ticks

    // --- Transcript and log ---------------------------------------------------------------------
    void writeTranscriptHeader();  // T12Timer: header lines (the caller clears the display)
    void newDialogue();            // N2Click: clears the transcript (the caller clears display/input)
    // N4Click up to the save: appends the transcript block to "Base\Log.Quoran". The caller closes
    // the window when this returns without throwing.
    void writeExitLog();
    const LineList& transcript() const noexcept;

    // --- State, readable by the front end and tests ---------------------------------------------
    const std::string& userLine() const noexcept;
    const std::string& botLine() const noexcept;
    const std::string& prevUserLine() const noexcept;
    const std::string& prevBotLine() const noexcept;
    const std::string& lastBotLine() const noexcept;
    const std::string& delayedReply() const noexcept;
    int idleTicks() const noexcept;
    int delayTicks() const noexcept;
    int branchDepth() const noexcept;
    int answerLine() const noexcept;
};

} // namespace kvelar
