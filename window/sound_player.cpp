#include "sound_player.h"

#include "codepage.h"
#include "files.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <filesystem>

namespace kvelar {

namespace {
std::atomic<bool> outputEnabled { true };

// Asked once per run: without an output device no player is opened, and that is said once.
bool haveAudioDevice()
{
    static const bool have = [] {
        const bool found = !QMediaDevices::defaultAudioOutput().isNull();
        if (!found)
            std::fprintf(stderr, "kvelar: no audio device; the program runs without sounds\n");
        return found;
    }();
    return have;
}
} // namespace

void SoundPlayer::setOutputEnabled(bool enabled)
{
    outputEnabled = enabled;
}

SoundPlayer::SoundPlayer(const QString& programFileName, QObject* parent)
    : QObject(parent)
    , fileName_(programFileName)
{
}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::open()
{
    if (opened_)
        return !failed_;
    opened_ = true;
    if (!haveAudioDevice()) {
        failed_ = true;
        return false;
    }
    const std::string name = cp1251::fromUtf8(fileName_.toStdString());
    const std::filesystem::path path = files::resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        failed_ = true;
        reportOnce(QStringLiteral("file not found"));
        return false;
    }
    effect_ = new QSoundEffect(this);
    connect(effect_, &QSoundEffect::statusChanged, this, [this] {
        if (effect_->status() == QSoundEffect::Error) {
            failed_ = true;
            reportOnce(QStringLiteral("cannot be played (no audio device or not a WAV file)"));
        }
    });
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    return true;
}

void SoundPlayer::play()
{
    ++playCount_;
    if (!outputEnabled || !open() || failed_)
        return;
    // A sound still playing goes on; a finished one starts again from the beginning. QSoundEffect
    // restarts a playing sound on play(), so a playing one is left alone here.
    if (effect_->isPlaying())
        return;
    effect_->play();
}

void SoundPlayer::reportOnce(const QString& why)
{
    std::fprintf(stderr, "kvelar: sound %s %s; playing on without it\n", fileName_.toLocal8Bit().constData(),
        why.toLocal8Bit().constData());
}

} // namespace kvelar
