// A process killed while it saves leaves stored copies that load.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/log.h"
#include "save_test_fixture.h"

using namespace savetest;

namespace {

using SaveCrashTest = SaveFixture;

}  // namespace

TEST_F(SaveCrashTest, KillDuringSaveLeavesAReadableSave) {
    for (int delayMicros : {0, 2000, 7000}) {
        SCOPED_TRACE(delayMicros);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            engine::SetStderrLevel(engine::LogLevel::Error);
            MakeScene();
            Frame();
            for (int i = 1;; ++i) {
                H().money = i;
                Manager().Save();
                if (i == 1) {
                    LoadSaveSystem::SaveSystem::Flush();  // the first save is on disk
                    if (write(fds[1], "x", 1) != 1) std::_Exit(3);
                }
            }
        }
        close(fds[1]);
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1) << "the child never saved";
        close(fds[0]);
        if (delayMicros) usleep(delayMicros);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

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
    }
}
