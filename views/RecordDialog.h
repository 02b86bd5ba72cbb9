// What the Add and Change dialogs show, without the widgets: the texts of every control, the
// values of the three date spin buttons, the group labels and check boxes. The dialogs put a
// state into their controls and take it back; clearing, loading and storing work on it here.
#pragma once

#include "db/InventoryRecord.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Settings;

// The dialog's text controls, in record field order: Item (0) to Photo (16). Day, Month and
// Year (4, 5, 6) hold the value their spin button shows; Quantity (10) the spin's text.
constexpr int kDialogTextCount = kFieldIdCount + 1;
constexpr int kDialogPhotoText = kFieldPhoto;
constexpr int kDescriptionMax = 256;
constexpr int kQuantityMax = 6;
constexpr int kEntryMax = 32;

struct RecordDialogState {
    std::string text[kDialogTextCount]; // CP437
    std::vector<std::string> dayValues, monthValues, yearValues;
    std::string groupName[kGroupCount]; // CP437, from the settings
    bool group[kGroupCount] = {};
    // The flag an unchecked box stores: "0", or the record's own flag when that was not
    // "1" (an imported record's empty flag stays empty).
    std::string groupUnchecked[kGroupCount];
};

// Today's date as the dialogs take it: Day without a leading zero, Month "Jan" to "Dec",
// Year in four digits, and the year as a number.
struct DialogDate {
    std::string day, month, year;
    int yearNumber = 0;
};
DialogDate DialogToday();
// For tests: the clock the dialogs read (null restores the system clock).
void DialogClockSet(std::function<std::time_t()> clock);

// The fixed spin values: "1" to "31", "Jan" to "Dec", the years "1980" to `lastYear`, and
// the quantities "1" to "255".
std::vector<std::string> SpinDays();
std::vector<std::string> SpinMonths();
std::vector<std::string> SpinYears(int lastYear);
std::vector<std::string> SpinQuantities();
// The last year of the Add dialog's Year spin: the current year (the whole list to 2001 when
// the clock is at 1980 or before); of the Change dialog's: the current year, at least 2001.
int AddLastYear(int currentYear);
int ChangeLastYear(int currentYear);
// Makes sure `text` is one of `values`: a text the list does not hold (a date from another
// program, a year before 1980) is added, in number order among numbers, else at the end, so
// that the spin shows it and storing it unchanged keeps it.
void SpinValueKeep(std::vector<std::string>& values, const std::string& text);

// The Add dialog's controls for a new record: today's date, quantity 1, empty texts,
// unchecked groups under the settings' group names.
void RecordDialogClear(RecordDialogState& s, const Settings& settings);
// The Change dialog's controls from a record; a record without a Day shows today's date.
void RecordDialogLoad(RecordDialogState& s, const InventoryRecord* r, const Settings& settings);
// Copies the controls into a record: the Description cut to 256 characters with every byte
// below 32 (line breaks, tabs) turned into a space, Quantity cut to 6, checked groups "1".
// A Cost or Value that is not the record's own text is stored as DialogAmountText gives it.
void RecordDialogStore(const RecordDialogState& s, InventoryRecord* r);
// The same into a draft: what a Change puts into its record.
void RecordDialogStore(const RecordDialogState& s, RecordDraft* r);
// An amount as the dialogs store it: a comma that is its only separator, between digits and
// with one or two digits after it, is the decimal point ("12,50" and "3,5" are "12.50" and
// "3.50"); any other text ("1,234", "1.234,50", "n/a") is kept as typed.
std::string DialogAmountText(const std::string& typed);

// Whether a dialog field may hold this (UTF-8) text: every character must exist in code
// page 437, and neither "^" (the file's field separator) nor a control character below 27
// may appear. The Description also takes line breaks and tabs, which it stores as spaces.
bool DialogTextAllowed(std::string_view utf8, bool multiLine);
// The Photo field names a file, so it holds the system's own file-name bytes (UTF-8) rather
// than CP437 text: any character but "^" and controls below 27, at most 32 bytes.
bool DialogPhotoAllowed(std::string_view utf8);
// A UTF-8 text cut to at most `bytes` bytes without splitting a character.
std::string Utf8Cut(std::string utf8, size_t bytes);
