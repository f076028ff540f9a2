#pragma once

// One of the main window's six sound players: bound for the whole run to one WAV file named the
// program's way ("Sound\KeyBoard.wav", relative to the working directory).
//
// play() never waits: a sound that is still playing (within its length as the WAV header gives
// it) goes on, a finished one starts again from its beginning. A missing file or a missing audio device
// leaves the player silent; each player says so once on standard error.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

namespace kvelar {

class SoundPlayer : public QObject {
    Q_OBJECT

public:
    SoundPlayer(const QString& programFileName, QObject* parent = nullptr);
    ~SoundPlayer() override;

    void play();

    // The file name as the program spells it.
    const QString& fileName() const noexcept { return fileName_; }
    // Number of play() calls since the start (tests read it instead of listening).
    int playCount() const noexcept { return playCount_; }

    // Turns real output off for the whole process (tests); play() still counts.
    static void setOutputEnabled(bool enabled);

private:
    bool open();
    void reportOnce(const QString& why);

    QString fileName_;
    // Time after a sound's end before its effect and output stream are released.
    static constexpr int kReleaseAfterMs = 500;

    QUrl url_;
    QElapsedTimer sinceStart_;
    int durationMs_ = 0;
    bool opened_ = false;
    bool failed_ = false;
    int playCount_ = 0;
};

} // namespace kvelar
