#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/storage/files.h"

namespace fs = std::filesystem;
using engine::ReadFile;
using engine::WriteFileAtomic;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::path(testing::TempDir()) / "files-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::vector<std::string> TempLeftovers(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            out.push_back(e.path().filename());
    return out;
}

std::uint64_t Fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// One save-like document; its payload length and bytes depend on (round, n).
std::string Document(int round, int n) {
    std::mt19937 rng(static_cast<unsigned>(round * 100003 + n));
    std::string payload(1024 + rng() % (96 * 1024), ' ');
    for (char& c : payload) c = static_cast<char>('a' + rng() % 26);
    nlohmann::json j = {{"round", round}, {"n", n}, {"payload", payload}, {"check", Fnv1a(payload)}};
    return j.dump();
}

[[noreturn]] void WriteForever(const fs::path& target, int round) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n)
        if (!WriteFileAtomic(target, Document(round, n))) _exit(3);
    _exit(0);
}

}  // namespace

TEST(AtomicWrite, WritesReplacesAndReadsBack) {
    TempDir dir;
    const fs::path file = dir.path / "a" / "b" / "save.json";  // folders are created
    ASSERT_TRUE(WriteFileAtomic(file, "first"));
    EXPECT_EQ(ReadFile(file), "first");
    const std::string binary("x\0y\xff\n", 5);
    ASSERT_TRUE(WriteFileAtomic(file, binary));
    EXPECT_EQ(ReadFile(file), binary);
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_TRUE(TempLeftovers(file.parent_path()).empty());
}

TEST(AtomicWrite, FailureIsReportedAndTouchesNothing) {
    TempDir dir;
    // The target is a folder: it must stay a folder with its contents.
    const fs::path folder = dir.path / "save.json";
    fs::create_directory(folder);
    ASSERT_TRUE(WriteFileAtomic(folder / "inner", "keep"));
    auto r = WriteFileAtomic(folder, "data");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ReadFile(folder / "inner"), "keep");

    // A parent that is a file can't hold the target.
    ASSERT_TRUE(WriteFileAtomic(dir.path / "plain", "x"));
    r = WriteFileAtomic(dir.path / "plain" / "save.json", "data");
    EXPECT_FALSE(r);
    EXPECT_EQ(ReadFile(dir.path / "plain"), "x");

    EXPECT_FALSE(WriteFileAtomic("", "data"));
    EXPECT_TRUE(TempLeftovers(dir.path).empty());
}

TEST(AtomicWrite, ReadFileOfMissingOrFolderGivesNothing) {
    TempDir dir;
    EXPECT_FALSE(ReadFile(dir.path / "missing.json"));
    EXPECT_FALSE(ReadFile(dir.path));
}

// A writer killed at any moment leaves the target absent (before its first
// completed write) or holding one complete version, never a mix or a part.
TEST(AtomicWrite, KilledWriterNeverLeavesPartialFile) {
    TempDir dir;
    const fs::path target = dir.path / "save.json";
    std::mt19937 rng(20240601);
    bool existed = false;
    int torn = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) WriteForever(target, round);
        if (round == 0) {
            // Let the first writer finish at least once so later rounds kill over an existing file.
            for (int i = 0; i < 8000 && !fs::exists(target); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

        const auto text = ReadFile(target);
        if (!text) {
            EXPECT_FALSE(existed) << "the file vanished in round " << round;
            continue;
        }
        existed = true;
        const auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.contains("payload") || !j.contains("check")) {
            ++torn;
            continue;
        }
        EXPECT_EQ(j["check"].get<std::uint64_t>(), Fnv1a(j["payload"].get<std::string>()));
        EXPECT_LE(j["round"].get<int>(), round);
        EXPECT_EQ(*text, Document(j["round"].get<int>(), j["n"].get<int>()));
    }
    EXPECT_TRUE(existed);
    EXPECT_EQ(torn, 0);
    // Leftovers of the killed writers go with the next write.
    ASSERT_TRUE(WriteFileAtomic(target, Document(99, 0)));
    EXPECT_TRUE(TempLeftovers(dir.path).empty());
}

TEST(AtomicWrite, KeepsTemporaryFilesOfLiveWriters) {
    TempDir dir;
    const fs::path target = dir.path / "save.json";
    // The parent process is alive: its temporary file may still be in use.
    const std::string live = ".save.json.tmp-" + std::to_string(getppid()) + "-0";
    ASSERT_TRUE(WriteFileAtomic(dir.path / live, "busy"));
    ASSERT_TRUE(WriteFileAtomic(target, "x"));
    EXPECT_TRUE(fs::exists(dir.path / live));
}
