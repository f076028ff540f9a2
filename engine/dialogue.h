#pragma once

// The conversation engine's dialogue object: the module variables of a dialogue and every step
// that works on them without a window. The front end owns one Dialogue for the whole run and calls
// its handlers from its buttons and timers, each call running to its end.
//
// Errors: a step that fails to load or save a file throws PlatformError with the message to show;
// whatever the step did before stays done, exactly as the handler would stop at that step.

#include "learning_journal.h"
#include "line_list.h"
#include "phrase_search.h"
#include "platform.h"

#include <memory>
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
    // An empty captured line starts no turn and writes nothing; nor does a line holding a control
    // character (ESC, CR, NUL, ...: stored, it would later act on a terminal that prints it) once
    // its tabs have become spaces. The front end tells the user why (cp1251::isControl). Returns
    // whether a turn ran.
    bool speak(const std::string& capturedLine, DialogueMode mode = DialogueMode::CpuUser,
        const std::string& exchangePath = {});

    // Timer handlers the turn arms.
    void T13Timer(); // delayed part of a reply
    void T9Timer(); // follow-up remark

    // Undo (CancelClick): removes the display's and the transcript's last line. The caller arms the
    // start-of-dialogue effect afterwards.
    void undo();

    // --- Bot-initiated speech -------------------------------------------------------------------
    void greet(); // T10Timer: greeting, one chance in three
    void idleTick(); // T2Timer: idle remark after 90 to 120 silent ticks

    // --- Transcript and log ---------------------------------------------------------------------
    void writeTranscriptHeader(); // T12Timer: header lines (the caller clears the display)
    void newDialogue(); // N2Click: clears the transcript (the caller clears display/input)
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
    // True while T13 is armed for a delayed part, and while T9 waits to show a follow-up remark.
    bool delayedPartPending() const noexcept { return t13Armed_; }
    bool remarkPending() const noexcept { return t9Armed_; }

private:
    // Values that live for one turn.
    struct Turn {
        std::size_t rawLength = 0;
        std::string learningCopy;
        bool remark = true;
        bool personal = false;
        // Words.Dat as the search of this turn loaded it; learning reads the same content rather
        // than loading the file a second time within one turn.
        std::shared_ptr<const Lines> words;
    };

    // Steps of the turn, in the order SpeakClick runs them.
    void normaliseUserLine();
    bool selectReply(Turn& turn);
    bool branchScan(const std::shared_ptr<const Lines>& base);
    void takeReply(std::string_view line);
    void exitMarkCheck(std::string_view line);
    void fallbackAndLearn(Turn& turn);
    void learn(const Turn& turn, const Lines& answerList);
    void deliver(const Turn& turn, DialogueMode mode, const std::string& exchangePath);
    void repeatGuard();

    // A line of a stock list drawn uniformly; the empty text for an empty list (no draw).
    std::string randomLine(const Lines& lines);
    std::string randomLine(std::string_view fileName);
    // Loads a knowledge-base file into the working buffer and hands out its content.
    std::shared_ptr<const Lines> load(std::string_view fileName);
    void saveWorkingBuffer(std::string_view fileName);
    // Appends a line to a loaded stock list, in place of an empty last line.
    void appendToWorkingBuffer(std::string text);
    void showBotLine(const std::string& text);
    void logEntry(Speaker speaker, const std::string& text);

    DialogueHost& host_;
    Clock& clock_;
    RandomSource& random_;
    SoundOutput& sound_;

    LineList workingBuffer_; // RE2
    LineList log_; // Log, the transcript
    PhraseSearch search_;

    std::string userLine_;
    std::string botLine_;
    std::string prevUserLine_;
    std::string prevBotLine_;
    std::string lastBotLine_;
    std::string delayedReply_;
    int idleTicks_ = 0;
    int delayTicks_ = 0;
    int branchDepth_ = 0;
    int answerLine_ = 0;
    // Working values of the scans.
    int lineIndex_ = 0;
    int replyNumber_ = 0;
    int branchIndent_ = 0;
    std::string branchKey_;
    int randomIndex_ = 0;

    // T13 shows the delayed part of the reply that armed it; a later turn replaces that reply, and
    // a T13 still pending then shows nothing.
    bool t13Armed_ = false;
    bool t13PartCurrent_ = false;
    bool t9Armed_ = false;
    // "Base\AI.dat" as loaded when T9 was armed: the remark's source even if the working buffer is
    // reused before T9 fires.
    std::shared_ptr<const Lines> remarkSource_;

    // What learning changed goes to the learning journal; the dialogue's start is its provenance.
    journal::Writer journal_;
    std::string dialogueStart_;
};

} // namespace kvelar
