/*
 * Carries an inventory record's fields into the Add and Change dialogs and back. RecordDialogClear
 * or RecordDialogLoad fills a RecordDialogState: both take today from DialogToday, rebuild the
 * date lists and then pass the shown date through SpinValueKeep, so that each list holds it.
 * RecordDialogStore cleans the texts and writes them to a draft, which one overload then assigns
 * to the record. The text checks and Utf8Cut work on their arguments alone; the replaceable clock
 * is the one state kept between calls.
 */
#include "views/RecordDialog.h"

#include "db/Cp437.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// What the dialogs' spins offer: days 1 to 31, years from 1980 to at least 2001, quantities
// 1 to 255.
constexpr int kSpinDayMax = 31;
constexpr int kSpinFirstYear = 1980;
constexpr int kSpinLeastLastYear = 2001;
constexpr int kSpinQuantityMax = 255;

// An empty function stands for the system clock. The reference lets DialogClockSet replace the one
// that DialogToday reads.
std::function<std::time_t()>& Clock() {
    static std::function<std::time_t()> clock;
    return clock;
}

// Empty text and signed numbers count as not numeric, so callers may pass what is accepted to
// strtol without a further check.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void DateSet(RecordDialogState& s, const std::string& day, const std::string& month,
             const std::string& year) {
    s.text[static_cast<int>(FieldId::Day)] = day;
    s.text[static_cast<int>(FieldId::Month)] = month;
    s.text[static_cast<int>(FieldId::Year)] = year;
}

void GroupNamesPut(RecordDialogState& s, const Settings& settings) {
    for (int g = 0; g < kGroupCount; ++g) s.groupName[g] = settings.GroupNames[g];
}

} // namespace

void DialogClockSet(std::function<std::time_t()> clock) {
    Clock() = std::move(clock);
}

DialogDate DialogToday() {
    const std::time_t now = Clock() ? Clock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // From the numbers, never through the C library's date texts: those follow the desktop's
    // language ("Mo Jan", "lun. janv."), the stored month and year never do.
    DialogDate d;
    d.day = std::to_string(local.tm_mday);
    // The clamp keeps the index inside kMonthNames whatever tm_mon holds.
    d.month = kMonthNames[std::clamp(local.tm_mon, 0, kMonthCount - 1)];
    d.yearNumber = local.tm_year + 1900;
    d.year = std::to_string(d.yearNumber);
    return d;
}

std::vector<std::string> SpinDays() {
    std::vector<std::string> v;
    for (int i = 1; i <= kSpinDayMax; ++i) v.push_back(std::to_string(i));
    return v;
}

std::vector<std::string> SpinMonths() {
    return {std::begin(kMonthNames), std::end(kMonthNames)};
}

std::vector<std::string> SpinYears(int lastYear) {
    std::vector<std::string> v;
    for (int y = kSpinFirstYear; y <= lastYear; ++y) v.push_back(std::to_string(y));
    return v;
}

std::vector<std::string> SpinQuantities() {
    std::vector<std::string> v;
    for (int i = 1; i <= kSpinQuantityMax; ++i) v.push_back(std::to_string(i));
    return v;
}

int AddLastYear(int currentYear) {
    // With the clock at 1980 the list runs to 2001; with 1995 it ends at 1995, where
    // ChangeLastYear would still give 2001.
    return currentYear > kSpinFirstYear ? currentYear : kSpinLeastLastYear;
}

int ChangeLastYear(int currentYear) {
    return currentYear > kSpinLeastLastYear ? currentYear : kSpinLeastLastYear;
}

// Compares texts, not numbers: "05" is not "5", so it is added, and lands between "5" and "6"
// because only a greater number stops the search. "1975" goes in front of "1980". The insert
// invalidates the iterators, hence the return straight after it.
void SpinValueKeep(std::vector<std::string>& values, const std::string& text) {
    for (const std::string& v : values)
        if (v == text) return;
    if (AllDigits(text)) {
        const long n = std::strtol(text.c_str(), nullptr, 10);
        for (auto it = values.begin(); it != values.end(); ++it)
            if (AllDigits(*it) && std::strtol(it->c_str(), nullptr, 10) > n) {
                values.insert(it, text);
                return;
            }
    }
    values.push_back(text);
}

void RecordDialogClear(RecordDialogState& s, const Settings& settings) {
    const DialogDate today = DialogToday();
    GroupNamesPut(s, settings);
    s.dayValues = SpinDays();
    s.monthValues = SpinMonths();
    s.yearValues = SpinYears(AddLastYear(today.yearNumber));
    DateSet(s, today.day, today.month, today.year);
    SpinValueKeep(s.dayValues, today.day);
    SpinValueKeep(s.monthValues, today.month);
    // Needed when the clock is before 1980: for 1975 the list runs from 1980 to 2001 and lacks the
    // year shown.
    SpinValueKeep(s.yearValues, today.year);
    for (int i = 0; i < kDialogTextCount; ++i) {
        if (i == static_cast<int>(FieldId::Day) || i == static_cast<int>(FieldId::Month) ||
            i == static_cast<int>(FieldId::Year))
            continue;
        s.text[i].clear();
    }
    // Must follow the loop, which clears Quantity along with the other texts.
    s.text[static_cast<int>(FieldId::Quantity)] = "1";
    for (int g = 0; g < kGroupCount; ++g) {
        s.group[g] = false;
        s.groupUnchecked[g] = "0";
    }
}

void RecordDialogLoad(RecordDialogState& s, const InventoryRecord* r, const Settings& settings) {
    const DialogDate today = DialogToday();
    // Day alone decides: with an empty Day, a Month or Year in the record gives way to today's as
    // well.
    if (RecordField(r, FieldId::Day)[0] == '\0')
        DateSet(s, today.day, today.month, today.year);
    else
        DateSet(s, RecordField(r, FieldId::Day), RecordField(r, FieldId::Month),
                RecordField(r, FieldId::Year));
    // Starting from fresh lists drops any value that SpinValueKeep added for a record loaded
    // earlier into the same state.
    s.dayValues = SpinDays();
    s.monthValues = SpinMonths();
    s.yearValues = SpinYears(ChangeLastYear(today.yearNumber));
    // A date the lists cannot show is shown and kept as it is.
    SpinValueKeep(s.dayValues, s.text[static_cast<int>(FieldId::Day)]);
    SpinValueKeep(s.monthValues, s.text[static_cast<int>(FieldId::Month)]);
    SpinValueKeep(s.yearValues, s.text[static_cast<int>(FieldId::Year)]);
    GroupNamesPut(s, settings);
    for (int i = 0; i < kDialogTextCount; ++i) {
        if (i == static_cast<int>(FieldId::Day) || i == static_cast<int>(FieldId::Month) ||
            i == static_cast<int>(FieldId::Year))
            continue;
        s.text[i] = RecordField(r, i);
    }
    for (int g = 0; g < kGroupCount; ++g) {
        const char* flag = RecordField(r, kFieldGroup1 + g);
        s.group[g] = strcmp(flag, "1") == 0;
        // A checked box that the user clears stores "0"; a flag such as "" is remembered and goes
        // back unchanged if the box stays unchecked.
        s.groupUnchecked[g] = s.group[g] ? "0" : flag;
    }
}

void RecordDialogStore(const RecordDialogState& s, InventoryRecord* r) {
    RecordDraft d;
    // The draft must start with the record's own fields, because the store below compares Cost and
    // Value with what the draft already holds.
    DraftOf(r, &d);
    RecordDialogStore(s, &d);
    RecordAssign(r, d);
}

void RecordDialogStore(const RecordDialogState& s, RecordDraft* r) {
    for (int i = 0; i < kDialogTextCount; ++i) {
        std::string t = s.text[i];
        if (i == static_cast<int>(FieldId::Description) && t.size() > kDescriptionMax)
            t.resize(kDescriptionMax);
        // The Description turns line breaks and tabs into spaces. Elsewhere input is
        // refused as it is typed; this also keeps anything else that reached a control (a
        // file name from the chooser) from breaking the file. Bytes 27 to 31 are CP437
        // symbols that a file may hold, and stay.
        for (char& c : t)
            if (static_cast<unsigned char>(c) < 27 || c == '^') c = ' ';
        // A typed amount with a decimal comma is stored with the point; an amount the
        // controls show as the record holds it stays as it was.
        if ((i == static_cast<int>(FieldId::Cost) || i == static_cast<int>(FieldId::Value)) &&
            t != DraftField(r, i))
            t = DialogAmountText(t);
        // NUL bytes have become spaces by now, so c_str() does not end the text early.
        DraftFieldSet(r, i, t.c_str());
    }
    for (int g = 0; g < kGroupCount; ++g)
        DraftFieldSet(r, kFieldGroup1 + g, s.group[g] ? "1" : s.groupUnchecked[g].c_str());
}

// Reads an optional sign, then digits up to the first other character, which must be a comma. For
// "-3,5" the digits start at 1, the comma is at 2 and the fraction "5" is padded to give "-3.50".
// ",50" has no digit before the comma and stays as it is.
std::string DialogAmountText(const std::string& typed) {
    size_t i = 0;
    if (i < typed.size() && (typed[i] == '+' || typed[i] == '-')) ++i;
    const size_t digits = i;
    while (i < typed.size() && typed[i] >= '0' && typed[i] <= '9') ++i;
    const size_t comma = i;
    if (comma == digits || comma == typed.size() || typed[comma] != ',') return typed;
    const std::string fraction = typed.substr(comma + 1);
    // Three digits after the comma may be a thousands group, as in "1,234"; a second separator
    // fails AllDigits.
    if (fraction.empty() || fraction.size() > 2 || !AllDigits(fraction)) return typed;
    return typed.substr(0, comma) + "." + fraction + std::string(2 - fraction.size(), '0');
}

bool DialogTextAllowed(std::string_view utf8, bool multiLine) {
    const std::optional<std::string> cp437 = Utf8ToCp437(utf8);
    if (!cp437) return false;
    for (char ch : *cp437) {
        // Unsigned, so that bytes from 128 up do not compare as negative and fail the control
        // test.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '^') return false;
        if (c < 27 && !(multiLine && (c == '\n' || c == '\r' || c == '\t'))) return false;
    }
    return true;
}

bool DialogPhotoAllowed(std::string_view utf8) {
    // The limit counts bytes, so a name with accented letters reaches it in fewer than 32
    // characters.
    if (utf8.size() > kEntryMax) return false;
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '^' || c < 27) return false;
    }
    return true;
}

// Looks at the first byte to be dropped: if it continues a character, the cut would split that
// character. For "aé" (three bytes) cut to 2, byte 2 is a continuation, so n steps back to 1 and
// "a" remains.
std::string Utf8Cut(std::string utf8, size_t bytes) {
    if (utf8.size() <= bytes) return utf8;
    size_t n = bytes;
    // Back to the first byte of a character (continuation bytes are 10xxxxxx).
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    utf8.resize(n);
    return utf8;
}
