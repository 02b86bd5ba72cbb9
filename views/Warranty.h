// Dates of a record: when it was bought, how old it is, and when its warranty ends, read from
// the Warranty text as a period from the purchase date ("5 years", "18 months", "2 yrs",
// "90 days"; several periods, the longest counts; "Lifetime" never ends).
#pragma once

#include <optional>
#include <string>

struct InventoryRecord;

// A day of the Gregorian calendar.
struct CivilDate {
    int year = 0;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to the month's last
    bool operator==(const CivilDate&) const = default;
    auto operator<=>(const CivilDate&) const = default;
};

// Days since 1970-01-01 (negative before it), and back.
long DaysFromCivil(const CivilDate& d);
CivilDate CivilFromDays(long days);
// `d` moved by whole months, the day cut to the last of its month (31 Aug + 6 months is
// 28 or 29 Feb).
CivilDate AddMonths(const CivilDate& d, int months);
// "12 Mar 2019".
std::string CivilDateText(const CivilDate& d);
// "2019-03-12".
std::string CivilDateIso(const CivilDate& d);

// The purchase date of a record: its Year and Month (a month name or number) and its Day (the
// 1st when empty); none when the year or month is missing or no such day exists.
std::optional<CivilDate> RecordPurchaseDate(const InventoryRecord* r);

// How old a thing bought on `bought` is on `today`: "3 years 2 months", "1 year", "5 months",
// "12 days", "bought today"; "bought after the report's date" for a date to come.
std::string AgeText(const CivilDate& bought, const CivilDate& today);

enum class WarrantyKind {
    None,       // no Warranty text, or one that says there is none ("none", "no warranty")
    Period,     // a period that ends
    Lifetime,   // never ends
    Unreadable, // a text with no period this reader knows
};

// A Warranty text read: its longest period as months and days (a year is 12 months, a week 7
// days).
struct WarrantyPeriod {
    WarrantyKind kind = WarrantyKind::None;
    int months = 0;
    int days = 0;
};
WarrantyPeriod WarrantyRead(const std::string& text);

// When a warranty of `period` runs out for a thing bought on `bought`: the day the period has
// passed ("1 year" from 12 Mar 2019 ends 12 Mar 2020; months first, then days).
CivilDate WarrantyEnd(const CivilDate& bought, const WarrantyPeriod& period);

// A record's warranty as a list and the report show it.
struct WarrantyState {
    WarrantyKind kind = WarrantyKind::None;
    bool hasDate = false; // a purchase date is known
    CivilDate end;        // with a Period and a purchase date
    long daysLeft = 0;    // from `today` to `end`; negative once it has ended
};
WarrantyState RecordWarranty(const InventoryRecord* r, const CivilDate& today);
// The report's and the list's words: "ends 12 Mar 2020", "ended 12 Mar 2020", "ends today",
// "lifetime (never ends)", "not understood: TEXT", "no purchase date"; empty for none.
// `text` is the Warranty field as UTF-8.
std::string WarrantyStateText(const WarrantyState& w, const std::string& text);
