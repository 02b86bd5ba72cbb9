// The document's sidecar (settings/Sidecar.h) as the commands read and write it: read when a
// database opens, emptied by New, written when something in it changes and when the database
// is saved under a new name, which takes the sidecar along.
#pragma once

#include "commands/CommandContext.h"

#include <optional>
#include <string>
#include <vector>

// Reads the sidecar of the database at `databasePath` into the document. A damaged one is
// reported by name and left as it is: the document starts with an empty sidecar that is
// written over the damaged file only after the user agrees.
void SidecarOpen(CommandContext& ctx, const std::string& databasePath);
// An empty sidecar for an untitled database (New).
void SidecarClear(Document& doc);
// Writes the document's sidecar beside the current database when it changed or the database
// has a new name, and only when it holds something: a database without a sidecar gets none
// until something is set. Untitled, or just imported: nothing is written (Save As does it). A
// damaged file is replaced only after the question is answered Yes. False when a write was needed
// and did not happen (the user was told, or declined).
bool SidecarStore(CommandContext& ctx);
// Marks the sidecar changed and writes it (SidecarStore): what a caller that set a key does.
bool SidecarChangedStore(CommandContext& ctx);

// Report Setup. The policy numbers the records use, each with the insurer of the first
// record that names it (as UTF-8, in list order, each once): offered in the dialog.
std::vector<InsurancePolicy> PoliciesUsed(const Document& doc);
// Opening: the sidecar's fields; with no policy of its own yet, the policies the records use.
SidecarFields ReportSetupOpen(CommandContext& ctx);
// Accept: stores the fields in the sidecar and writes it (SidecarChangedStore).
void ReportSetupAccept(CommandContext& ctx, const SidecarFields& fields);
// A contents limit as typed: digits with one decimal point (or a comma as the only
// separator); empty is no limit. Nothing for a text that is no amount or is negative.
std::optional<std::optional<double>> LimitRead(const std::string& text);
// The warning for a limit that is no amount.
std::string LimitUnreadText(const std::string& text);
