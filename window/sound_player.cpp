#include "sound_player.h"

#include "files.h"
#include "text_1251.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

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
// Length of a PCM WAV file's sound in milliseconds, from its header; 0 when the file is not one
// that can be measured.
int wavDurationMs(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return 0;
    auto u32 = [](const unsigned char* p) {
        return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
    };
    std::uint32_t byteRate = 0;
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8))
            return 0;
        const std::uint32_t size = u32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16))
                return 0;
            byteRate = u32(fmt + 8);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (byteRate == 0)
                return 0;
            return static_cast<int>((std::uint64_t(size) * 1000 + byteRate - 1) / byteRate);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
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
    const std::string name = qtui::toCp1251(fileName_);
    const std::filesystem::path path = files::resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        failed_ = true;
        reportOnce(QStringLiteral("file not found"));
        return false;
    }
    durationMs_ = wavDurationMs(path);
    url_ = QUrl::fromLocalFile(QString::fromStdString(path.string()));
    return true;
}

void SoundPlayer::play()
{
    ++playCount_;
    if (!outputEnabled || !open() || failed_)
        return;
    // A sound still within its length goes on; otherwise it starts again from its beginning.
    if (durationMs_ > 0 && sinceStart_.isValid() && sinceStart_.elapsed() < durationMs_)
        return;
    // Each playing takes a fresh effect (the decoded sound is cached by the toolkit): an effect
    // that has played once cannot be trusted to play again, as with some audio servers it stays
    // "playing" for ever after its sound ended and ignores every later request. An effect lives
    // until its sound is surely over (the server's latency included), then it and its output
    // stream go: an idle program holds none open.
    auto* effect = new QSoundEffect(this);
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error && !failed_) {
            failed_ = true;
            reportOnce(QStringLiteral("cannot be played (no audio device or not a WAV file)"));
        }
    });
    effect->setSource(url_);
    effect->play();
    sinceStart_.start();
    QTimer::singleShot(durationMs_ + kReleaseAfterMs, effect, [effect] {
        effect->stop();
        effect->deleteLater();
    });
}

void SoundPlayer::reportOnce(const QString& why)
{
    std::fprintf(stderr, "kvelar: sound %s %s; playing on without it\n", fileName_.toLocal8Bit().constData(),
        why.toLocal8Bit().constData());
}

} // namespace kvelar
