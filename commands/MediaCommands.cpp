#include "commands/MediaCommands.h"

#include "commands/TableCommands.h"
#include "db/InventoryRecord.h"

std::optional<std::string> MediaFileFind(CommandContext& ctx, const std::string& fieldText,
                                         MediaFindMode mode) {
    const std::string directory = ctx.doc.settings.MediaDirectory;
    const std::optional<std::string> chosen =
        ctx.ws.FileDialog(MediaFindRequest(fieldText, mode, directory));
    if (!chosen) return std::nullopt;
    return MediaFindResult(*chosen, mode, directory);
}

void ViewerStartFile(CommandContext& ctx, const std::string& photo) {
    const ViewerLaunch launch = ViewerLaunchFor(photo, ctx.doc.settings);
    if (!launch.start) {
        ctx.ws.WarningMessage(launch.warning);
        return;
    }
    const int rc = ctx.ws.ProgramStart(launch.program, launch.path);
    if (rc != 0) ctx.ws.WarningMessage(ViewerStartFailureText(rc, launch.program));
}

void ViewerStart(CommandContext& ctx, const InventoryRecord* record) {
    if (record) ViewerStartFile(ctx, record->photo);
}

void PhotoViewCommand(CommandContext& ctx) {
    // Only a record the table shows: with an empty viewed group nothing happens.
    if (InventoryRecord* r = TableSelectedRecord(ctx)) ViewerStart(ctx, r);
}
