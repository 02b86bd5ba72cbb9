// The print subsystem's commands: the four print jobs of the Print menu, all records of the
// viewed group or the highlighted record, to the printer port of the settings or to the
// clipboard; the opening and Accept of Setup > Printing; and the question for the insurance
// report's file.
#pragma once

#include "commands/CommandContext.h"
#include "print/PrintSetup.h"

#include <optional>
#include <string>

// Print > All Records: every record of the viewed group to the printer port (port 8 through
// the print dialog); the current record is left on the last one printed.
void PrintAllCommand(CommandContext& ctx);
// Print > All Records > To Clipboard: the same text, with carriage returns for line ends
// and page breaks.
void PrintAllToClipboardCommand(CommandContext& ctx);
// Print > Individual Record (tool bar 210): the headings and the highlighted record; nothing
// while the table shows no row.
void PrintRecordCommand(CommandContext& ctx);
// Print > Individual Record > To Clipboard (tool bar 211): the headings and the highlighted
// record's block, without its empty lines.
void PrintRecordToClipboardCommand(CommandContext& ctx);

// Setup > Printing as it opens: re-reads "tav.cnf" and returns the form of the settings.
PrintSetupForm PrintSetupOpen(CommandContext& ctx);
// Its Accept: stores the form in the document's settings and writes both settings files.
void PrintSetupAccept(CommandContext& ctx, const PrintSetupForm& form);

// Asks for the insurance report's file with the Save dialog: ".pdf" is added to a name
// without an extension, and an existing file is only replaced after Yes to the overwrite
// question (No asks for another name). Nothing when the user gives up.
std::optional<std::string> ReportFileAsk(CommandContext& ctx);
