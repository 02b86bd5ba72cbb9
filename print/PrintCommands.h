// The four print jobs: all records of the viewed group or the selected record, to the
// printer port of the settings or to the clipboard, and the Print menu's commands that run
// them.
#pragma once

// Opens the device of PrinterPort into `device`; on failure tells the user and returns false.
class PrintDevice;
bool PrinterOpen(int port, PrintDevice& device);

void PrintAll();
void PrintRecord();
void CopyAllToClipboard();
void CopyRecordToClipboard();

// The Print menu's four commands (tool bar 210 and 211 send the Individual Record ones).
void PrintAllCommand();
void PrintAllToClipboardCommand();
void PrintRecordCommand();
void PrintRecordToClipboardCommand();
