// The lock file that tells other copies of the program that a database is open, in the
// office suites' convention: ".~lock.NAME#" beside NAME, one line "user,machine,pid,time"
// with the time in ISO form. Reading, writing and deciding only; the commands ask and act.
#pragma once

#include <optional>
#include <string>

struct LockOwner {
    std::string user;
    std::string machine;
    long pid = 0;
    std::string time; // ISO local time, "2027-01-04T05:51:05"
};

// ".~lock.NAME#" in NAME's folder.
std::string LockPathFor(const std::string& database);
// This copy of the program: the login name, the host name, the process and the time now.
LockOwner LockOwnerSelf();
// The line of a lock file, without its newline.
std::string LockLine(const LockOwner& owner);
// The owner a lock file's text names; nothing when it is not a lock line.
std::optional<LockOwner> LockParse(const std::string& text);

enum class LockState {
    Free,  // no lock file (or none that can be read)
    Own,   // this process holds it
    Stale, // a process on this machine held it and is gone
    Held,  // another live process here, or any process on another machine
};
struct LockCheckResult {
    LockState state = LockState::Free;
    LockOwner owner; // who the lock file names, unless Free
};
// What the lock beside `database` says to `self`.
LockCheckResult LockCheck(const std::string& database, const LockOwner& self);
// Writes `self`'s lock beside `database`, replacing any there; false when it cannot.
bool LockWrite(const std::string& database, const LockOwner& self);
// Removes the lock beside `database` when it is `self`'s; another's lock stays.
void LockRemove(const std::string& database, const LockOwner& self);
