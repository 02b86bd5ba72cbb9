// Setup > Report Setup: what the insurance report says beyond the records (the owner, the
// address, the currency, the policies with their contents limits) and what it shows, kept in
// the database's sidecar.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

// The help panel of the dialog and of its menu item.
constexpr int kHelpReportSetup = 2860;

// Dialog 8900, "TAV/2 - Report Setup", filled from the sidecar (with no policy there yet, the
// policy numbers the records use, each with its insurer). Accept (8951) stores the fields
// and writes the sidecar; a contents limit that is no amount is told and keeps the dialog
// open. Cancel (8952) and Escape change nothing.
QDialog* ReportSetupDialogCreate(CommandContext& ctx, QWidget* owner);
void ReportSetupCommand(CommandContext& ctx, QWidget* owner);
