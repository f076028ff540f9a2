// SIGHUP, SIGTERM and SIGINT end the window through the exit sequence: the dialogue reaches the
// log, the window closes, and a window that has already closed writes nothing more.

#include "exit_requests.h"
#include "line_list.h"
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace kvelar::test {
namespace {

class ExitRequestsTest : public ::testing::Test, public WindowFixture { };

TEST_F(ExitRequestsTest, EachSignalRunsTheExitSequenceOnce)
{
    for (int number : { SIGHUP, SIGTERM, SIGINT }) {
        SCOPED_TRACE(number);
        dir.write("Base/Log.Quoran", "");
        TForm1& form = make();
        form.show();
        form.T12Timer(); // the transcript header
        type(QStringLiteral("привет"));
        form.SpeakClick();
        QSignalSpy closed(&form, &TForm1::closed);
        int exits = 0;
        ExitRequests requests([&] {
            ++exits;
            form.endFromOutside();
        });
        std::raise(number);
        QElapsedTimer waited;
        waited.start();
        while (closed.isEmpty() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(exits, 1);
        const std::string log = dir.read("Base/Log.Quoran");
        LineList lines;
        lines.load("Base\\Log.Quoran");
        EXPECT_TRUE(std::any_of(lines.lines().begin(), lines.lines().end(), [](std::string_view line) {
            return line.find(cp("Привет, человек!")) != std::string::npos;
        })) << log;

        // Closed already: nothing is written again.
        form.endFromOutside();
        EXPECT_EQ(dir.read("Base/Log.Quoran"), log);
        form.hide();
    }
}

} // namespace
} // namespace kvelar::test
