// The sound players against a real audio server: a PulseAudio daemon of the test's own with a
// null sink, which tells each output stream opened. Every requested sound must reach it, and no
// output stream stays open once the sounds are over. Skipped, saying why, where no PulseAudio daemon can run.

#include "sound_player.h"
#include "test_support.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kvelar::test {
namespace {

constexpr int kRate = 22050;

// A mono 16-bit WAV of a loud tone.
std::string toneWav(int milliseconds)
{
    const int frames = kRate * milliseconds / 1000;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 880 * i / kRate));
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>((v >> 8) & 0xFF);
    }
    auto u32 = [](std::uint32_t v) {
        return std::string { char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24) };
    };
    auto u16 = [](std::uint16_t v) { return std::string { char(v & 0xFF), char(v >> 8) }; };
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(kRate)
        + u32(kRate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (pulseaudio.isEmpty() || parec.isEmpty() || pactl.isEmpty())
            GTEST_SKIP() << "no PulseAudio daemon or tools (pulseaudio, pulseaudio-utils) installed";
        runtime_ = QString::fromStdString((dir_.path() / "pulse").string());
        std::filesystem::create_directories(runtime_.toStdString());
        socket_ = runtime_ + QStringLiteral("/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), runtime_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_);
        env.remove(QStringLiteral("PULSE_SERVER"));
        server_.setProcessEnvironment(env);
        // Its messages go to a file: a full pipe would stall the server.
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.setStandardOutputFile(runtime_ + QStringLiteral("/server.log"));
        server_.start(pulseaudio,
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket_),
                QStringLiteral("--load=module-null-sink sink_name=kvelar_test") });
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket_) && waited.elapsed() < 10000 && server_.state() != QProcess::NotRunning)
            QTest::qWait(50);
        if (!QFile::exists(socket_))
            GTEST_SKIP() << "the PulseAudio daemon did not start (see " << runtime_.toStdString()
                         << "/server.log)";
        // The players find the server through the environment when they first look for a device.
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket_).toLocal8Bit());
        pactl_ = pactl;
        // The server's own account of what reaches it: each new output stream is an event.
        events_.setProcessEnvironment(pulseEnvironment());
        events_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&events_, &QProcess::readyReadStandardOutput,
            [this] { seen_ += events_.readAllStandardOutput(); });
        events_.start(pactl, { QStringLiteral("subscribe") });
        ASSERT_TRUE(events_.waitForStarted(5000));
        QTest::qWait(300);
    }

    QProcessEnvironment pulseEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket_);
        return env;
    }

    // Output streams the server has seen opened so far.
    int streamsOpened() const { return static_cast<int>(seen_.count("'new' on sink-input")); }

    void TearDown() override
    {
        SoundPlayer::setOutputEnabled(false);
        for (QProcess* p : { &events_, &server_ }) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(1000);
            }
        }
    }

    int openStreams()
    {
        QProcess list;
        list.setProcessEnvironment(pulseEnvironment());
        list.start(
            pactl_, { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs") });
        list.waitForFinished(5000);
        return static_cast<int>(list.readAllStandardOutput().count('\n'));
    }

    TempWorkDir dir_;
    QString runtime_;
    QString socket_;
    QString pactl_;
    QProcess server_;
    QProcess events_;
    QByteArray seen_;
};

TEST_F(SoundServerTest, EverySoundRequestedAfterTheLastOneEndedReachesTheServer)
{
    dir_.write("Sound/Click.wav", toneWav(30));
    SoundPlayer::setOutputEnabled(true);
    SoundPlayer player(QStringLiteral("Sound\\Click.wav"));
    constexpr int kPlays = 12;
    for (int i = 0; i < kPlays; ++i) {
        player.play();
        QTest::qWait(150);
    }
    // Played again within its length, a sound goes on: no new stream.
    player.play();
    player.play();
    QTest::qWait(1000);
    EXPECT_EQ(streamsOpened(), kPlays + 1);
    // Once the sounds are over no output stream stays open.
    EXPECT_EQ(openStreams(), 0);
}

} // namespace
} // namespace kvelar::test
