// The commands over an item's proof and warranty: the lists of the Search menu (warranties
// ending, items lacking proof) and the record each leads to, an item's files for the photo
// strip, the files chosen for a record copied in beside its Photo, and the note at open about
// warranties that end soon.
#pragma once

#include "commands/CommandContext.h"
#include "settings/ItemFiles.h"
#include "views/ItemProof.h"

#include <string>
#include <vector>

// The days a warranty list looks ahead to begin with, and those of the note at open.
constexpr int kWarrantyDaysOffered = 90;
constexpr int kWarrantyNoteDays = 30;

// Today on this computer's calendar.
CivilDate Today();
// Where the document's records' files are looked for.
ItemFilesPlace FilesPlace(const CommandContext& ctx);

std::vector<WarrantyRow> WarrantiesEndingList(CommandContext& ctx, int days);
std::vector<ProofLackRow> ItemsLackingProofList(CommandContext& ctx);
// Enter on a list's row: the record becomes the current one and its row is highlighted.
void ListedRecordShow(CommandContext& ctx, InventoryRecord* r);

// The files of a record (ItemFilesList).
std::vector<ItemFile> RecordFilesList(CommandContext& ctx, const InventoryRecord* r);

// When a database has opened: with the sidecar's warranty note on, one message naming the
// items whose warranty ends within kWarrantyNoteDays.
void WarrantyNoteAtOpen(CommandContext& ctx);
// The note's text for those items (their Item texts in UTF-8).
std::string WarrantyNoteText(const std::vector<std::string>& items);

// The files chosen with the Photo field's Find, beyond the Photo, copied into the Photo's
// folder under its name (ItemFileCopyIn): `photo` is the Photo field's text. What was copied
// and what could not be is told in one message. Returns the copies' names.
std::vector<std::string> ItemFilesCopyIn(CommandContext& ctx, const std::string& photo,
                                         const std::vector<std::string>& chosen);
