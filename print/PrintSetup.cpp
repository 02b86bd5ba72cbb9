#include "print/PrintSetup.h"

#include "db/InventoryRecord.h"
#include "settings/Settings.h"

namespace {

// The entry a read-only spin button shows for `value`: the value when its list holds it,
// else the list's first entry.
int ListEntry(int value, int first, int last) {
    return value >= first && value <= last ? value : first;
}

// A spin button that takes typed digits shows what was typed and stored, so that reopening
// and accepting keeps it; only a value no one could type shows the list's first entry.
std::string TypedEntry(int value, int first) {
    return std::to_string(value >= 0 ? value : first);
}

void TakeNumber(const std::string& text, int& member) {
    const int n = PrintSetupNumber(text);
    if (n >= 0) member = n;
}

constexpr int kSpareSlot = kPrintSlotCount - 1;
constexpr int kDescription = static_cast<int>(ColumnId::Description);

} // namespace

PrintSetupForm PrintSetupFormFrom(const Settings& s) {
    PrintSetupForm form{};
    for (int c = 0; c < kColumnIdCount; ++c) {
        form.line[c] = ListEntry(s.PrintLine[c], 0, 20);
        form.column[c] = ListEntry(s.PrintColumn[c], 1, 132);
    }
    form.linesPerPage = TypedEntry(s.LinesPerPage, 1);
    form.linesBetween = TypedEntry(s.LinesBetweenRecords, 0);
    form.wrapLeft = TypedEntry(s.WrapLeftColumn, 1);
    form.wrapRight = TypedEntry(s.WrapRightColumn, 1);
    form.labelsAtTop = s.LabelsAtTop != 0;
    form.autowrap = s.AutowrapDescription != 0;
    if (s.PrinterPort >= 1 && s.PrinterPort <= kPortCount) form.port[s.PrinterPort - 1] = true;
    return form;
}

int PrintSetupNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

void PrintSetupStore(const PrintSetupForm& form, Settings& s) {
    for (int c = 0; c < kColumnIdCount; ++c) {
        s.PrintLine[c] = form.line[c];
        s.PrintColumn[c] = form.column[c];
    }
    // The spare slot follows the Description's line; its column slot is left alone.
    s.PrintLine[kSpareSlot] = form.line[kDescription];
    TakeNumber(form.linesPerPage, s.LinesPerPage);
    TakeNumber(form.linesBetween, s.LinesBetweenRecords);
    s.LabelsAtTop = form.labelsAtTop ? 1 : 0;
    s.AutowrapDescription = form.autowrap ? 1 : 0;
    TakeNumber(form.wrapLeft, s.WrapLeftColumn);
    TakeNumber(form.wrapRight, s.WrapRightColumn);
    for (int p = 0; p < kPortCount; ++p) {
        if (!form.port[p]) continue;
        s.PrinterPort = p + 1;
        break;
    }
}
