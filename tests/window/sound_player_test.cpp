// The sound players play without waiting and never stop the program: a missing WAV file or a
// missing audio device leaves them silent, said once on standard error.

#include "sound_player.h"
#include "test_support.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace kvelar::test {
namespace {

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SoundPlayerTest, AMissingFileOrDeviceIsReportedOnceAndPlaysOnSilently)
{
    TempWorkDir dir;
    SoundPlayer::setOutputEnabled(true);
    SoundPlayer missing(QStringLiteral("Sound\\Missing.wav"));
    SoundPlayer other(QStringLiteral("Sound\\AlsoMissing.wav"));
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) {
        missing.play();
        other.play();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    SoundPlayer::setOutputEnabled(false);

    EXPECT_EQ(missing.playCount(), 5);
    EXPECT_EQ(missing.fileName(), QStringLiteral("Sound\\Missing.wav"));
    // Without a device the one report is about the device; with one, one report per missing file.
    const int device = occurrences(said, "no audio device");
    EXPECT_LE(device, 1);
    if (device == 0) {
        EXPECT_EQ(occurrences(said, "Sound\\Missing.wav"), 1);
        EXPECT_EQ(occurrences(said, "Sound\\AlsoMissing.wav"), 1);
    }
}

} // namespace
} // namespace kvelar::test
