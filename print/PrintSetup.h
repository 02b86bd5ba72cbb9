// The Print Record Setup: the printed layout of a record, the page and the printer port.
#pragma once

#include "db/Fields.h"

#include <string>

struct Settings;

// The printer ports: LPT1, LPT2, LPT3, COM1, COM2, COM3, COM4, and Printer (the desktop's
// printing system).
constexpr int kPortCount = 8;

// The dialog's controls. The line and column spin buttons show a number of their lists; the
// four spin buttons that also take typed digits are held as their text.
struct PrintSetupForm {
    int line[kColumnIdCount];   // per ColumnId: 0 to 20
    int column[kColumnIdCount]; // per ColumnId: 1 to 132
    std::string linesPerPage;
    std::string linesBetween;
    std::string wrapLeft;
    std::string wrapRight;
    bool labelsAtTop;
    bool autowrap;
    bool port[kPortCount];
};

// What the dialog shows for `s`: a line or column outside its list shows the list's first
// entry, as does a negative typed value; a port outside 1 to 8 checks no button.
PrintSetupForm PrintSetupFormFrom(const Settings& s);
// The number a typed spin button's text stands for: its digits, when there are 1 to 9 of
// them and nothing else; otherwise -1.
int PrintSetupNumber(const std::string& text);
// Stores the form in `s`: the Description's line also into the spare 15th line slot; a typed
// text that is not a number and a form without a checked port leave their members unchanged.
void PrintSetupStore(const PrintSetupForm& form, Settings& s);
