// The lock that keeps programs sharing a working folder from saving over each other's learning.

#include "base_lock.h"
#include "dialogue_fixture.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kvelar::test {
namespace {

using namespace std::chrono_literals;

// Another program holding the lock: a child process that takes it and keeps it until killed.
class Holder {
public:
    Holder()
    {
        int ready[2];
        if (::pipe(ready) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const BaseLock lock(10s);
            (void)!::write(ready[1], "x", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    // Ends the holder the hard way: no destructor runs, the kernel drops the lock.
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::string lockMessage(std::chrono::milliseconds wait)
{
    try {
        const BaseLock lock(wait);
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(locked)";
}

TEST(BaseLock, HeldElsewhereIsReportedAfterTheWaitAndAKilledHolderBlocksNoOne)
{
    TempWorkDir dir;
    Holder holder;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lockMessage(300ms), "Cannot lock file Base\\kvelar.lock: another program is changing the base");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    holder.kill();
    EXPECT_EQ(lockMessage(2s), "(locked)");
}

TEST(BaseLock, AWaiterGetsTheLockWhenTheHolderLetsGo)
{
    TempWorkDir dir;
    Holder holder;
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        holder.kill();
    });
    EXPECT_EQ(lockMessage(5s), "(locked)");
    release.join();
    // The waiter's lock was let go too: a third party gets it at once.
    EXPECT_EQ(lockMessage(0ms), "(locked)");
}

TEST(BaseLock, IsReentrantWithinOneProgramAndNeedlessWhereNothingCanBeSaved)
{
    TempWorkDir dir;
    {
        const BaseLock outer;
        EXPECT_EQ(lockMessage(0ms), "(locked)");
    }
    std::filesystem::remove(dir.path() / "Base/kvelar.lock");
    std::filesystem::remove_all(dir.path() / "Base");
    EXPECT_EQ(lockMessage(0ms), "(locked)"); // nothing can be saved there, and nothing is locked
}

class LockedTurnTest : public DialogueTest {
protected:
    LockedTurnTest() { BaseLock::setDefaultWait(300ms); }
    ~LockedTurnTest() override { BaseLock::setDefaultWait(BaseLock::kDefaultWait); }
};

TEST_F(LockedTurnTest, ATurnThatCannotHaveTheLockIsReportedAndLearnsNothing)
{
    stock("W2.Dat", { "Запасной ответ." });
    say("первая строка");
    const std::string words = dir.read("Base/Words.Dat");
    const std::string w2 = dir.read("Base/W2.Dat");
    {
        Holder holder;
        try {
            say("вторая строка");
            ADD_FAILURE() << "the turn ran without the lock";
        } catch (const PlatformError& e) {
            EXPECT_STREQ(
                e.what(), "Cannot lock file Base\\kvelar.lock: another program is changing the base");
        }
        EXPECT_EQ(host.shown.back().text, "Вторая строка."); // shown and logged, as a failing step leaves it
        EXPECT_EQ(dir.read("Base/Words.Dat"), words);
        EXPECT_EQ(dir.read("Base/W2.Dat"), w2);
        EXPECT_THROW(dialogue.writeExitLog(), PlatformError);
    }
    say("вторая строка");
    EXPECT_EQ(fileLines("W2.Dat").back(), "Вторая строка.");
    dialogue.writeExitLog();
    EXPECT_FALSE(fileLines("Log.Quoran").empty());
}

// Another program saved under the lock between two turns: the next turn builds on its content.
TEST_F(LockedTurnTest, AFileChangedByAnotherProgramIsReadAgainBeforeLearning)
{
    words({ "HEADER", "ПРИВЕТ^Здравствуй.;" });
    say("привет");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const BaseLock lock;
        LineList list;
        list.load("Base\\Words.Dat");
        list.append(cp("ЧУЖАЯ ФРАЗА.^"));
        list.save("Base\\Words.Dat");
        list.load("Base\\W2.Dat");
        list.append(cp("Чужая фраза."));
        list.save("Base\\W2.Dat");
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    say("а мне нравится тишина");
    EXPECT_EQ(fileLines("Words.Dat"),
        (std::vector<std::string> {
            "HEADER", "ПРИВЕТ^Здравствуй.;", "ЧУЖАЯ ФРАЗА.^", "А МНЕ НРАВИТСЯ ТИШИНА.^" }));
    EXPECT_EQ(fileLines("W2.Dat"),
        (std::vector<std::string> { "Запасной ответ.", "Чужая фраза.", "А мне нравится тишина." }));
}

} // namespace
} // namespace kvelar::test
