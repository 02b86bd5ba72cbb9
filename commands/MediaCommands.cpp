#include "commands/MediaCommands.h"

#include "commands/TableCommands.h"
#include "db/InventoryRecord.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

std::string WorkingFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return buffer.data();
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> MediaFileFind(CommandContext& ctx, const std::string& fieldText,
                                         MediaFindMode mode) {
    const std::string working = WorkingFolder();
    // A relative media folder beside the database is the one the viewer looks in first.
    const std::string directory =
        MediaFolderResolve(ctx.doc.settings, ctx.doc.currentFileName, working);
    const std::optional<std::string> chosen =
        ctx.ws.FileDialog(MediaFindRequest(fieldText, mode, directory));
    if (!chosen) return std::nullopt;
    std::string result = MediaFindResult(*chosen, mode, directory);
    // The dialog names files by their whole path: a relative folder of the working folder
    // matches by its whole path too.
    if (result == *chosen && !directory.empty() && directory[0] != '/' && !working.empty())
        result = MediaFindResult(*chosen, mode, working + "/" + directory);
    return result;
}

std::optional<PhotosChosen> PhotoFilesFind(CommandContext& ctx, const std::string& fieldText) {
    const std::string working = WorkingFolder();
    const std::string directory =
        MediaFolderResolve(ctx.doc.settings, ctx.doc.currentFileName, working);
    FileDialogRequest request = MediaFindRequest(fieldText, MediaFindMode::Photo, directory);
    request.many = true;
    const std::vector<std::string> chosen = ctx.ws.FileDialogMany(request);
    if (chosen.empty()) return std::nullopt;
    PhotosChosen out;
    out.paths = chosen;
    out.fieldText = MediaFindResult(chosen.front(), MediaFindMode::Photo, directory);
    if (out.fieldText == chosen.front() && !directory.empty() && directory[0] != '/' &&
        !working.empty())
        out.fieldText =
            MediaFindResult(chosen.front(), MediaFindMode::Photo, working + "/" + directory);
    return out;
}

void ViewerStartFile(CommandContext& ctx, const std::string& photo) {
    const ViewerLaunch launch =
        ViewerLaunchFor(photo, ctx.doc.settings, ctx.doc.currentFileName, WorkingFolder());
    if (!launch.start) {
        ctx.ws.WarningMessage(launch.warning);
        return;
    }
    const int rc = ctx.ws.ProgramStart(launch.program, launch.path);
    if (rc != 0) ctx.ws.WarningMessage(ViewerStartFailureText(rc, launch.program));
}

void ViewerStart(CommandContext& ctx, const InventoryRecord* record) {
    if (record) ViewerStartFile(ctx, RecordField(record, kFieldPhoto));
}

void PhotoViewCommand(CommandContext& ctx) {
    // Only a record the table shows: with an empty viewed group nothing happens.
    if (InventoryRecord* r = TableSelectedRecord(ctx)) ViewerStart(ctx, r);
}
