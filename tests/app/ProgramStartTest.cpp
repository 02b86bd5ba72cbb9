#include "app/ProgramStart.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Waits (at most 10 s) until `done` holds.
template <typename F>
bool WaitFor(F done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class ProgramStartTest : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_TRUE(tmp.Remove()); }

    // Waits until the probe has written `out` and has been reaped.
    std::string ProbeOutput(const std::string& out) {
        EXPECT_TRUE(WaitFor([&] {
            const std::string text = ReadFile(out);
            return !text.empty() && text.back() == '\n' && text.find('\n') != text.rfind('\n');
        }));
        // No zombie is left: the started program is waited for without our help.
        // (WNOWAIT only looks, so the test cannot reap the child itself.)
        EXPECT_TRUE(WaitFor([] {
            siginfo_t info{};
            return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
        }));
        return ReadFile(out);
    }
    TempDir tmp{"tavimo-start"};
    const std::string dir = tmp.path();
};

TEST_F(ProgramStartTest, TheArgumentArrivesWholeWithoutAShell) {
    // Spaces, quotes and shell characters reach the program unchanged, as one argument.
    const std::string out = dir + "/out put; echo 'x' $HOME `id` >y";
    ASSERT_EQ(ProgramSpawn(TAVIMO_ARGV_PROBE, out), 0);
    EXPECT_EQ(ProbeOutput(out), "2\nTAV/2\n" + out + "\n");
}

TEST_F(ProgramStartTest, ABareNameIsLookedUpOnThePath) {
    const std::string probe = TAVIMO_ARGV_PROBE;
    const std::string folder = probe.substr(0, probe.rfind('/'));
    const std::string name = probe.substr(probe.rfind('/') + 1);
    const char* oldPath = getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", ("/nonexistent:" + folder).c_str(), 1);
    const int rc = ProgramSpawn(name, dir + "/out");
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(ProbeOutput(dir + "/out"), "2\nTAV/2\n" + dir + "/out\n");
}

TEST_F(ProgramStartTest, AMissingProgramReportsTheSystemsError) {
    EXPECT_EQ(ProgramSpawn(dir + "/no-such-viewer", "/tmp/x.jpg"), ENOENT);
    EXPECT_EQ(ProgramSpawn("tavimo-no-such-viewer-anywhere", "/tmp/x.jpg"), ENOENT);
    EXPECT_EQ(ProgramSpawn("", "/tmp/x.jpg"), ENOENT);
    // A file that is not a program cannot be started either.
    std::ofstream(dir + "/notes.txt") << "text";
    EXPECT_NE(ProgramSpawn(dir + "/notes.txt", "/tmp/x.jpg"), 0);
}

} // namespace
