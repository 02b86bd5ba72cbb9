// A user's own spreadsheet: which field each column of its header row goes to.
//
// Columns named as the import knows them go to their fields without a question. For the
// others the import asks, with a guess from common names ("Name", "Price", "Purchase date",
// "Brand" ...) that the user may change; a column may go to any of the 22 fields, to a date
// split into Day, Month and Year, or be left out.
//
// A date column takes the forms spreadsheets write: 2021-05-03, 03/05/2021 or 05/03/2021 (the
// order told by the values, or asked when every value could be read either way), 3.5.2021,
// 3 May 2021 and May 3, 2021. It is stored as the Add dialog stores a date: the day without a
// leading zero, the month as "Jan" to "Dec", the year with four digits.
#pragma once

#include "db/Fields.h"
#include "db/InventoryRecord.h"
#include "settings/Settings.h"

#include <string>
#include <string_view>
#include <vector>

// Group names as the settings hold them: code page 437 texts of up to 32 bytes.
using GroupNameTable = char[kGroupCount][kGroupNameSize];

// Where a column goes: a field (0..21, record order), the date split into Day, Month and Year,
// or nowhere.
constexpr int kColumnDate = kRecordFieldCount;
constexpr int kColumnLeaveOut = -1;

// What a column may go to, in the order the question offers them: the fields, the date, and
// leaving it out.
std::vector<int> ColumnTargets();
// How the question names a target: the field's header name (a group by its name), "Date (day,
// month, year)", "Leave out".
std::string ColumnTargetName(int target, const GroupNameTable& groups);

// The guess for a column the import does not know, from its header text (UTF-8; case and
// surrounding spaces do not matter): a group of that name, else a field or the date by common
// names, else kColumnLeaveOut. A target in `taken` (indexed by target, kColumnDate included)
// is not guessed again.
int ColumnGuess(const std::string& header, const GroupNameTable& groups,
                const std::vector<bool>& taken);

// ---- Dates ---------------------------------------------------------------------------------

enum class DateOrder { DayFirst, MonthFirst };

struct DateParts {
    int day = 0, month = 0, year = 0; // 1..31, 1..12, 1000..9999
};

// Reads one value in any of the forms above; a value with slashes in the given order. False
// for a value that is no date (an empty one included).
bool DateParse(std::string_view text, DateOrder order, DateParts& out);

// What the values of a column tell about the order of their slashed dates.
struct DateEvidence {
    int dayFirst = 0;   // values only day first reads (first part above 12)
    int monthFirst = 0; // values only month first reads (second part above 12)
    int either = 0;     // values both orders read
};
void DateEvidenceAdd(DateEvidence& evidence, std::string_view text);
// True when the column holds slashed dates and every one could be read either way.
bool DateOrderAsked(const DateEvidence& evidence);
// The order of a column's slashed dates: the one its values tell (the more of them when they
// disagree), else `asked`.
DateOrder DateOrderOf(const DateEvidence& evidence, DateOrder asked);

// Stores a date into a record's Day, Month and Year.
void DateStore(const DateParts& date, RecordDraft* r);

// ---- The sheet and the user's choice --------------------------------------------------------

// One column of a sheet's header row.
struct SheetColumn {
    std::string header;               // the header cell, UTF-8, as the import stores text
    int known = kColumnLeaveOut;      // the field the import knows the header by
    int guess = kColumnLeaveOut;      // for an unknown column, the guess
    std::vector<std::string> samples; // its first few values that are not empty, UTF-8
    bool hasValues = false;           // a row has a value in it
    DateEvidence dates;
    // The question is about it: unknown, and named or holding values.
    bool Asked() const { return known == kColumnLeaveOut && (!header.empty() || hasValues); }
};

// What the import found in a file before reading its records.
struct SpreadsheetSheet {
    bool header = false; // the first line names a field the import knows or can guess
    char separator = ',';
    std::vector<SheetColumn> columns;
    // True when some column's field is to be asked.
    bool Asks() const;
    // The header texts, which name the sheet for remembering the choice.
    std::vector<std::string> Headers() const;
};

// Which field each column goes to (kColumnDate, kColumnLeaveOut), and how the dates of a
// column that could be read either way are ordered.
struct SpreadsheetMapping {
    std::vector<int> target;
    DateOrder order = DateOrder::DayFirst;
    bool operator==(const SpreadsheetMapping&) const = default;
};

// The known fields and the guesses.
SpreadsheetMapping SpreadsheetMappingGuessed(const SpreadsheetSheet& sheet);
// True when some column that goes to the date needs its order asked.
bool DateOrderAsked(const SpreadsheetSheet& sheet, const SpreadsheetMapping& mapping);

// How the records are read: per column its target and, for the date, its order.
struct SpreadsheetPlan {
    char separator = ',';
    std::vector<int> target;
    std::vector<DateOrder> order;
};
// The plan of a sheet with the user's choice; known columns always go to their fields.
SpreadsheetPlan SpreadsheetPlanOf(const SpreadsheetSheet& sheet, const SpreadsheetMapping& mapping);
