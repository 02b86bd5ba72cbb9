// File helpers shared by the tests: whole files read and written as bytes, a temporary folder
// that removes itself, and a check run without root's freedom from file permissions.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file at `path` with `text`, byte for byte.
void WriteFile(const std::string& path, const std::string& text);
bool Exists(const std::string& path);

// A new, empty folder /tmp/<prefix>-XXXXXX, removed with all it holds when Remove() is called
// or the object goes away. Folders a test made read-only inside it are removed too.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Removes the folder now; true when it is gone.
    bool Remove();

  private:
    std::string path_;
    bool removed_ = false;
};

// Runs `check` in a child process that is refused what file permissions forbid (as root they
// are not enforced, so the child becomes nobody) and returns its exit code: 100 when the
// child could not give up root, 101 when it did not exit normally.
int RunUnprivileged(const std::function<int()>& check);

// Runs `check` in a child process that is killed when it has not ended after `seconds` (a
// call that blocks for ever fails the test instead of hanging it); its exit code, or 128
// plus the signal that ended it; 102 when it threw.
int RunInChild(const std::function<int()>& check, unsigned seconds = 20);

// Limits the process's address space to what it uses now plus `headroom` bytes, less what
// its allocator holds free, so that memory runs out soon; for a child of RunInChild. False
// when the limit could not be set.
bool AddressSpaceLimit(long headroom);

// Local noon of a day, so that no time zone moves the date.
std::time_t LocalNoon(int year, int month, int day);

// Non-regular files to name where a database or settings file is expected: a FIFO without a
// writer, a listening socket, a folder and /dev/zero, made inside `dir`. The socket is
// closed when the object goes away.
class UnusualFiles {
  public:
    explicit UnusualFiles(const std::string& dir);
    ~UnusualFiles();
    UnusualFiles(const UnusualFiles&) = delete;
    UnusualFiles& operator=(const UnusualFiles&) = delete;
    std::vector<std::string> paths;

  private:
    int socket_ = -1;
};

// The kinds of node no writer may replace, each made in a test's own folder: a FIFO, a
// character device (as /dev/null, made with mknod), a socket, a folder and a symbolic link to
// a FIFO.
enum class NodeKind { Fifo, CharDevice, Socket, Folder, LinkToFifo };
struct NodeCase {
    const char* what;
    NodeKind kind;
};
extern const NodeCase kNotRegularNodes[5];
// Makes `path` a node of that kind (the FIFO a link names is "<path>.fifo"); false on failure.
bool NodeMake(NodeKind kind, const std::string& path);
// True when `path` is still a node of that kind, and a link still names its FIFO.
bool NodeIs(NodeKind kind, const std::string& path);
