// The safe replace under every save (databases and settings files): the new contents go to a
// new file in the same folder as the file they replace, are flushed, and the new file is
// renamed over the old one, so that at every moment the file holds either all of the old
// contents or all of the new. A symbolic link stays a link: the file it names is replaced, in
// that file's own folder. Mode, owner and group of the replaced file are kept as far as the
// process may keep them. The new file is named ".NAME.tavimo-PID-XXXXXX" beside NAME, PID being
// the writing process's id; one that a killed save left behind is removed by the next save of
// NAME that succeeds, or by FileLeftoversSweep once its process is gone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

enum class SaveResult { Ok, OpenFailed, WriteFailed, NotRegular };

// Whether a save to `path` may begin: Ok for a regular file (a symbolic link is followed to
// what it names) or a name not yet taken; NotRegular for a device, FIFO or socket there;
// OpenFailed for a folder, a link that names nothing or a name that cannot be looked at.
SaveResult FileReplaceable(const std::string& path);
// The warning for a NotRegular result.
std::string NotRegularFileText(const std::string& path);

// Writes through a new file in the same folder, flushed and renamed over the old one.
// `writer` gets the new file open for writing at its start and reports whether all went out.
// OpenFailed: nothing could be started (a file that may not be written, a folder where the
// file should be, a link that names nothing); NotRegular: a device, FIFO or socket is at the
// name, untouched; WriteFailed: the old file is as it was.
SaveResult FileReplace(const std::string& path, const std::function<bool(int fd)>& writer);
SaveResult FileReplace(const std::string& path, const std::string& text);

// Removes the temporary files that writes killed before they ended left in `path`'s folder:
// regular files of this user named exactly ".NAME.tavimo-PID-XXXXXX" whose process PID no
// longer runs. A file a running process is writing and every other file are left alone.
void FileLeftoversSweep(const std::string& path);

// Writers given to FileReplace write with these, so that a test can fail them too.
bool FileWriteAll(int fd, const char* data, size_t size);
bool FileTruncate(int fd, off_t size);

// The system calls a safe replace makes, for the fault-injection seam below.
enum class FileCall { Open, Write, Truncate, Fsync, Close, Chmod, Chown, Rename };
const char* FileCallName(FileCall call);

// Test seam: when set, asked before each such call; a nonzero answer makes that call fail
// with that errno (a close still releases its file). Null, the default, lets all through.
void FileFaultHookSet(std::function<int(FileCall call)> hook);
