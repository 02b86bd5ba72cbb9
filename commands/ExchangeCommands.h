// File > Import and File > Export: the text imports and exports with the document's field
// layout, behind the layout dialogs, and the spreadsheet (CSV) import and export.
#pragma once

#include "commands/CommandContext.h"
#include "db/RecordsBeside.h"
#include "exchange/FieldLayout.h"
#include "exchange/Spreadsheet.h"

#include <string>

// A layout dialog's action: the numbers of its spin fields go into the document's layout (the
// widths only from a columnar dialog), which is checked, with width limits in columns; its
// warnings and notes are shown. False when the layout is refused: the dialog stays open.
bool LayoutEnter(CommandContext& ctx, LayoutKind kind, const int positions[kFieldIdCount],
                 const int* widths);

// Puts an imported record list in place of the document's: names the database after the file
// it came from (the first Save then goes through Save As, so the import file is never written
// over), releases the records it replaces, posts the table refill and sets the title. This is
// the one place where the document's list is replaced by an imported one. `beside`, if given,
// has taken the new records and is told that they are in place.
void ImportInstall(CommandContext& ctx, InventoryRecord* first, const std::string& fileName,
                   RecordsBeside* beside = nullptr);

// The whole text import with the document's layout: asks about unsaved changes, lets the user
// choose the file, reads it and, when the whole file was read, replaces the records. The
// value lists of the records read are collected into the document's while the records are
// put in order. No settings file is read or written.
void ImportCommand(CommandContext& ctx, LayoutKind kind);
// The whole text export of the document's viewed group with its layout: the user chooses the
// file, which is written in full or not at all; failures are reported.
void ExportCommand(CommandContext& ctx, LayoutKind kind);

// Spreadsheet import: the unsaved-changes prompt, the file dialog, the read (the records are
// replaced only when the whole file was read), then the summary. With `ask`, a sheet whose
// header names columns the import does not know is asked about, starting from the choice
// made for the last sheet with the same header texts (or the guesses), which is remembered
// once accepted; declining imports nothing. Export: the file dialog and an atomic write of
// the viewed group.
void SpreadsheetImportCommand(CommandContext& ctx, const SpreadsheetColumnsAsk& ask = {});
void SpreadsheetExportCommand(CommandContext& ctx);
