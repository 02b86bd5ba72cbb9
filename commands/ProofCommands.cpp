/*
 * Warranty and proof commands that gather the list's first record, the viewed group, today's date
 * and the file settings from the document and pass them to the list builders. The lists are
 * computed afresh on each call, and a row's record leads back to the table through
 * ListedRecordShow. The note at open uses the same warranty search with a view of its own.
 * ItemFilesCopyIn works on files instead of records and reports a whole batch in one message.
 */
#include "commands/ProofCommands.h"

#include "commands/MediaCommands.h"
#include "commands/TableCommands.h"
#include "db/Cp437.h"
#include "db/InventoryRecord.h"
#include "db/RecordList.h"

#include <ctime>
#include <sys/stat.h>

CivilDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ItemFilesPlace FilesPlace(const CommandContext& ctx) {
    return {&ctx.doc.settings, ctx.doc.currentFileName, WorkingFolder()};
}

std::vector<WarrantyRow> WarrantiesEndingList(CommandContext& ctx, int days) {
    // The anchor may be any record of the list, so the search has to start from ListFirst.
    return WarrantiesEnding(ListFirst(ctx.doc.anchor), ctx.doc.settings.ViewFlags, Today(), days);
}

std::vector<ProofLackRow> ItemsLackingProofList(CommandContext& ctx) {
    PhotoFolderIndex index;
    return ItemsLackingProof(ListFirst(ctx.doc.anchor), ctx.doc.settings.ViewFlags, FilesPlace(ctx),
                             index);
}

void ListedRecordShow(CommandContext& ctx, InventoryRecord* r) {
    // A record outside the viewed group must not become the anchor, because the table has no row
    // for it.
    if (!r || !InViewedGroup(r, ctx.doc.settings.ViewFlags)) return;
    ctx.doc.anchor = r;
    TableHighlight(ctx, r);
}

std::vector<ItemFile> RecordFilesList(CommandContext& ctx, const InventoryRecord* r) {
    PhotoFolderIndex index;
    const ItemFilesPlace place = FilesPlace(ctx);
    return ItemFilesList(RecordField(r, kFieldPhoto), *place.settings, place.databasePath,
                         place.workingFolder, index);
}

// At most five items are named: seven give "7 warranties end", five names and "and 2 more".
std::string WarrantyNoteText(const std::vector<std::string>& items) {
    std::string list;
    const size_t shown = std::min<size_t>(items.size(), 5);
    for (size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + items[i];
    if (items.size() > shown) list += " and " + std::to_string(items.size() - shown) + " more";
    return (items.size() == 1 ? std::string("A warranty ends")
                              : std::to_string(items.size()) + " warranties end") +
           " within " + std::to_string(kWarrantyNoteDays) + " days: " + list +
           ".\n\nSearch > Warranties Ending lists them with their dates.";
}

void WarrantyNoteAtOpen(CommandContext& ctx) {
    if (!ctx.doc.sidecar.Fields().warrantyReminder) return;
    const CivilDate today = Today();
    InventoryRecord* first = ListFirst(ctx.doc.anchor);
    if (WarrantiesEndingSoon(first, today, kWarrantyNoteDays) == 0) return;
    std::vector<std::string> items;
    GroupView all = {1, 0, 0, 0, 0, 0};
    // Days left of 0 still count; warranties already over, or without a date, are left out.
    for (const WarrantyRow& w : WarrantiesEnding(first, all, today, kWarrantyNoteDays))
        if (w.state.kind == WarrantyKind::Period && w.state.hasDate && w.state.daysLeft >= 0)
            items.push_back(ListItemText(w.record));
    ctx.ws.InfoMessage(WarrantyNoteText(items));
}

std::vector<std::string> ItemFilesCopyIn(CommandContext& ctx, const std::string& photo,
                                         const std::vector<std::string>& chosen) {
    std::vector<std::string> copies;
    // Without a Photo there is neither a folder nor a stem to name copies by.
    if (photo.empty() || chosen.empty()) return copies;
    PhotoFolderIndex index;
    const ItemFilesPlace place = FilesPlace(ctx);
    const ItemPhotoPlace where =
        ItemPhotoLocate(photo, *place.settings, place.databasePath, place.workingFolder, index);
    const std::string stem = ItemFileStem(where.name);
    std::string told, failed;
    // The Photo itself, chosen again, stays as it is.
    auto same = [](const std::string& a, const std::string& b) {
        // Device and inode are compared, so another spelling of the path or a link still matches;
        // a failed stat counts as different.
        struct stat sa {
        }, sb{};
        return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
               sa.st_ino == sb.st_ino;
    };
    for (const std::string& source : chosen) {
        if (same(source, where.path)) continue;
        const ItemFileCopyResult r = ItemFileCopyIn(source, where.folder, stem);
        if (!r.ok) {
            // One failure does not stop the remaining files.
            failed += "\n" + r.error;
            continue;
        }
        const size_t slash = source.rfind('/');
        const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
        if (r.copied) told += "\n" + name + " as " + r.name;
        // A name is returned even when nothing had to be copied; only real copies are told.
        copies.push_back(r.name);
    }
    std::string text;
    if (!told.empty())
        text = "Copied into " + where.folder + " beside the photo " + where.name + ":" + told;
    if (!failed.empty()) text += (text.empty() ? "" : "\n\n") + std::string("Not copied:") + failed;
    // A single failure turns the whole message into a warning.
    if (!text.empty()) (failed.empty() ? ctx.ws.InfoMessage(text) : ctx.ws.WarningMessage(text));
    return copies;
}
