#include "db/DatabaseLock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string FileText(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buf[512];
    // A lock line is short: a longer file is not a lock of ours.
    while (text.size() < 4096) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

bool SameProcess(const LockOwner& a, const LockOwner& b) {
    return a.pid == b.pid && a.machine == b.machine;
}

} // namespace

std::string LockPathFor(const std::string& database) {
    const size_t slash = database.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : database.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? database : database.substr(slash + 1);
    return folder + ".~lock." + name + "#";
}

LockOwner LockOwnerSelf() {
    LockOwner self;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) self.user = pw->pw_name;
    if (self.user.empty()) {
        const char* env = getenv("USER");
        self.user = env ? env : "unknown";
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) self.machine = host;
    if (self.machine.empty()) self.machine = "localhost";
    self.pid = static_cast<long>(getpid());
    const time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char when[32];
    strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    self.time = when;
    return self;
}

std::string LockLine(const LockOwner& owner) {
    return owner.user + "," + owner.machine + "," + std::to_string(owner.pid) + "," + owner.time;
}

std::optional<LockOwner> LockParse(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string parts[4];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos) return std::nullopt;
        parts[i] = line.substr(start, comma - start);
        start = comma + 1;
    }
    parts[3] = line.substr(start);
    char* end = nullptr;
    errno = 0;
    const long pid = strtol(parts[2].c_str(), &end, 10);
    if (parts[2].empty() || *end != '\0' || errno != 0 || pid <= 0) return std::nullopt;
    return LockOwner{parts[0], parts[1], pid, parts[3]};
}

LockCheckResult LockCheck(const std::string& database, const LockOwner& self) {
    const std::optional<LockOwner> owner = LockParse(FileText(LockPathFor(database)));
    if (!owner) return {};
    LockCheckResult result{LockState::Held, *owner};
    if (SameProcess(*owner, self)) {
        result.state = LockState::Own;
    } else if (owner->machine == self.machine) {
        // Only a process that is gone makes the lock stale; one of another user still runs.
        if (kill(static_cast<pid_t>(owner->pid), 0) != 0 && errno == ESRCH)
            result.state = LockState::Stale;
    }
    return result;
}

bool LockWrite(const std::string& database, const LockOwner& self) {
    // Written whole to a new file and renamed into place, so that another copy never reads
    // half a line. Plain calls rather than the database's safe replace: the lock is no
    // part of a save, and a lock that cannot be written only leaves the database unlocked.
    const std::string path = LockPathFor(database);
    const std::string line = LockLine(self) + "\n";
    std::string temp = path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = close(fd) == 0;
    if (written && closed && rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

void LockRemove(const std::string& database, const LockOwner& self) {
    const std::string path = LockPathFor(database);
    const std::optional<LockOwner> owner = LockParse(FileText(path));
    if (owner && SameProcess(*owner, self)) unlink(path.c_str());
}
