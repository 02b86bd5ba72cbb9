/*
 * Starts another program with one argument without waiting for it, returning 0 or an error number,
 * while a detached thread collects the child's exit status.
 */
#include "app/ProgramStart.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

int ProgramSpawn(const std::string& program, const std::string& argument) {
    if (program.empty()) return ENOENT;
    std::string name = "TAV/2";
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) return rc;
    // Reaping here rather than through SIGCHLD leaves the process's signal handling alone.
    std::thread([pid] {
        int status = 0;
        // Retried when a signal interrupts the wait, since giving up would leave a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}
