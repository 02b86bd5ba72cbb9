// The four print jobs: all records of the viewed group or the selected record, to the
// printer port of the settings or to the clipboard. The command handlers (Print menu, tool
// bar 210 and 211) are declared in app/CommandHandlers.h and call these.
#pragma once

// Opens the device of PrinterPort into `device`; on failure tells the user and returns false.
class PrintDevice;
bool PrinterOpen(int port, PrintDevice& device);

void PrintAll();
void PrintRecord();
void CopyAllToClipboard();
void CopyRecordToClipboard();
