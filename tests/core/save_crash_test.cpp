// A process killed while it saves leaves stored copies that load.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/storage/preferences.h"
#include "save_test_fixture.h"

using namespace savetest;

namespace {

class SaveCrashTest : public SaveFixture {
  protected:
    // Forks a child that makes the scene, runs its first frame (the load) and
    // then `saving(writeEnd)`, which saves until the child is killed. In the
    // parent: the child's pid and the read end of the pipe the child reports on.
    void StartSavingChild(pid_t& pid, int& readEnd, const std::function<void(int writeEnd)>& saving) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            engine::SetStderrLevel(engine::LogLevel::Error);
            MakeScene();
            Frame();
            saving(fds[1]);
            std::_Exit(4);
        }
        close(fds[1]);
        readEnd = fds[0];
    }
    static void Kill(pid_t pid) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

}  // namespace

TEST_F(SaveCrashTest, KillDuringSaveLeavesAReadableSave) {
    for (int delayMicros : {0, 2000, 7000}) {
        SCOPED_TRACE(delayMicros);
        pid_t pid = -1;
        int fd = -1;
        ASSERT_NO_FATAL_FAILURE(StartSavingChild(pid, fd, [&](int out) {
            for (int i = 1;; ++i) {
                H().money = i;
                Manager().Save();
                if (i == 1) {
                    LoadSaveSystem::SaveSystem::Flush();  // the first save is on disk
                    if (write(out, "x", 1) != 1) std::_Exit(3);
                }
            }
        }));
        char c = 0;
        ASSERT_EQ(read(fd, &c, 1), 1) << "the child never saved";
        close(fd);
        if (delayMicros) usleep(delayMicros);
        Kill(pid);

        for (const fs::path& p : {FilePath(), SharedPath()}) {
            std::string error;
            auto j = LoadSaveSystem::SaveSystem::Parse(ReadText(p), error);
            ASSERT_TRUE(j.has_value()) << p << ": " << error;
            EXPECT_GE((*j)["money"].get<int>(), 1);
        }
        engine::LogCapture log;
        MakeScene();
        Frame();
        ASSERT_EQ(H().loads.size(), 1u);
        EXPECT_GE(H().loads[0].money, 1);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
        world.reset();
        // A database connection must not cross a fork: the next child opens its own.
        engine::Preferences::SetDefaultPath(data / "prefs.sqlite");
    }
}

// A child saves without pause, the worker writing while the frame goes on;
// every few saves it waits for the writes and reports the record as completed.
// It is killed at random moments. Every copy must then parse and hold a record
// no older than the last completed one, and the next child's load must read
// one too.
TEST_F(SaveCrashTest, RandomKillsNeverLeaveABrokenOrOlderRecord) {
    constexpr int kKills = 200;
    std::mt19937 random(16);
    std::uniform_int_distribution<int> delayMicros(0, 40000);  // a save takes some milliseconds of syncs
    long completed = 0;  // the newest record known to be written in full
    int killedWhileWriting = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE(run);
        pid_t pid = -1;
        int fd = -1;
        ASSERT_NO_FATAL_FAILURE(StartSavingChild(pid, fd, [&](int out) {
            const long loaded = H().loads.empty() ? -1 : H().loads[0].money;
            if (write(out, &loaded, sizeof loaded) != sizeof loaded) std::_Exit(3);
            // Each run counts on from a base of its own, so records of runs never tie.
            for (long i = (run + 1) * 100000L;; ++i) {
                H().money = static_cast<int>(i);
                Manager().Save();
                if (i % 4 == 0) {
                    LoadSaveSystem::SaveSystem::Flush();
                    if (write(out, &i, sizeof i) != sizeof i) std::_Exit(3);
                }
            }
        }));
        long loaded = 0;
        ASSERT_EQ(read(fd, &loaded, sizeof loaded), static_cast<ssize_t>(sizeof loaded)) << "the child never loaded";
        EXPECT_GE(loaded, completed) << "the load read a record older than the last completed save";
        usleep(static_cast<useconds_t>(delayMicros(random)));
        Kill(pid);
        long reported = 0;
        while (read(fd, &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported))
            completed = std::max(completed, reported);
        close(fd);

        auto money = [&](const std::string& text, const char* what) -> long {
            std::string error;
            auto j = LoadSaveSystem::SaveSystem::Parse(text, error);
            EXPECT_TRUE(j.has_value()) << what << ": " << error << " in '" << text << "'";
            return j ? (*j)["money"].get<long>() : -1;
        };
        if (completed == 0) continue;  // nothing written in full yet
        long stored[3];
        {
            engine::Preferences prefs(data / "prefs.sqlite");  // recovers the journal as the next start would
            stored[0] = money(prefs.GetString("SaveData_TestSave"), "preferences entry");
        }
        stored[1] = money(ReadText(data / "SaveData" / "TestSave.json"), "file");
        stored[2] = money(ReadText(docs / "SaveTestCompany" / "SaveTestProduct" / "SaveData" / "TestSave.json"),
                          "shared copy");
        for (long m : stored) EXPECT_GE(m, completed);
        if (stored[0] != stored[1] || stored[1] != stored[2]) ++killedWhileWriting;
        if (HasFailure()) break;
    }
    EXPECT_GT(completed, 0);
    // Not a goal, just what the kills hit: copies caught between two records.
    RecordProperty("killedWhileWriting", killedWhileWriting);
    engine::LogCapture log;
    MakeScene();
    Frame();
    ASSERT_EQ(H().loads.size(), 1u);
    EXPECT_GE(H().loads[0].money, completed);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}
