// The File menu's New, Open, Save and Save As, and the window title that follows them. They
// read and write the database file and, beside it, the settings files: the settings of the
// database opened decide the order its records are read in, and every open and save records
// the database in "tav.cnf".
#pragma once

#include "commands/CommandContext.h"
#include "db/DatabaseLock.h"

#include <atomic>
#include <optional>
#include <string>

// Asks about unsaved changes first; a save that was asked for and did not happen stops it.
void FileNewCommand(CommandContext& ctx);
void FileOpenCommand(CommandContext& ctx);
// Opens the database at `path` as Open does once its dialog has chosen it, without asking
// about unsaved changes; false when it could not be opened or the user declined.
bool FileOpenPath(CommandContext& ctx, const std::string& path);
// True when the database was written (also through Save As). An untitled database, or one
// just imported and not yet saved, goes through Save As. A file that changed on disk since
// it was read or saved is not replaced without asking (DiskChangedText).
bool FileSaveCommand(CommandContext& ctx);
// Asks for a name and writes there; on any stop the current file name is what it was.
bool FileSaveAsCommand(CommandContext& ctx);
// The standard Open file dialog of Open, Import and Export: `title` on its frame and on its
// OK button, `pattern` in its name field. The chosen path, or nothing when cancelled.
std::optional<std::string> OpenFileAsk(CommandContext& ctx, const std::string& title,
                                       const std::string& pattern);
// Asks for a database name with the Save As dialog, prefilled with the current file name;
// on success the chosen name (".tav" added when its file name has no ".") is current.
bool GetFileName(CommandContext& ctx);

// Reads the open database file `fd`, named `path`, into the document's records (the anchor),
// with the wait pointer shown meanwhile. When the read is not complete the user is warned
// that only part of the database could be read. A file that does not look like a database is
// reported by name, and its first Save goes through Save As so that a plain Save cannot
// replace it. `loading`, when given, is cleared once the records are in, before any warning.
void DatabaseLoad(CommandContext& ctx, int fd, const std::string& path,
                  std::atomic<bool>* loading = nullptr);
// The warning about such a file.
std::string ForeignDatabaseText(const std::string& path);

// "Tavimo/2 - " and the document's file name, or "Untitled".
std::string TitleText(const Document& doc);
// Sets the main window's title to TitleText().
void TitleUpdate(CommandContext& ctx);

// Another copy of the program holds a database's lock: the question before opening it.
std::string DatabaseLockedText(const std::string& path, const LockOwner& owner);
// The question before a Save replaces a file changed on disk: Yes replaces, No goes through
// Save As, Cancel saves nothing.
std::string DiskChangedText(const std::string& path);
// When another live copy holds the lock of `path`, asks whether to open it anyway; true
// when it may be opened (no lock, this copy's, or a stale one).
bool DatabaseLockAsk(CommandContext& ctx, const std::string& path);
// Releases the lock the document holds and takes that of `path`, unless another live copy
// holds it.
void DatabaseLockTake(Document& doc, const std::string& path);
// Removes the lock file the document holds, if any.
void DatabaseLockRelease(Document& doc);

// The question asked before modified records would be discarded.
constexpr const char* kUnsavedChangesText =
    "Your Tavimo/2 database has been modified and it hasn't been saved.  If you wish to save "
    "it press the ENTER key, otherwise press the cancel key";

// When the records are modified, shows the unsaved-changes prompt; Enter saves, the Cancel
// button discards. False, so that the caller must not discard, when the user asked to save
// and the save did not happen, or left the prompt with Escape or its close box.
bool UnsavedChangesResolve(CommandContext& ctx);
