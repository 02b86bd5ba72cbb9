/*
 * Turns the free text of a record's date and Warranty fields into calendar days, and words the
 * results for display. RecordWarranty joins the two readers: WarrantyRead gives a period,
 * RecordPurchaseDate a starting day, and when both succeed WarrantyEnd adds one to the other.
 * Months are added on the calendar by AddMonths, while days are added and compared as day counts
 * through DaysFromCivil and CivilFromDays. The functions keep no state between calls, and a text
 * they cannot read gives an empty optional or the Unreadable kind.
 */
#include "views/Warranty.h"

#include "db/Fields.h"
#include "db/InventoryRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table unchecked, so it must be 1 to 12; RecordPurchaseDate tests a typed
// month before it asks.
int MonthDays(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only spaces are cut: a tab stays in the text and makes Number refuse it.
std::string Trimmed(const char* text) {
    std::string s = text;
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A whole number, or nothing.
std::optional<int> Number(const std::string& s) {
    if (s.empty() || s.size() > 4) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return std::atoi(s.c_str());
}

bool Alpha(char c) {
    return (c >= 'a' && c <= 'z');
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Unit words: the months and days each stands for.
struct Unit {
    const char* word;
    int months;
    int days;
};
// A token must equal a whole word here, so "m" is months and "min" is nothing. Months and days
// stay apart because a month has no fixed number of days.
constexpr Unit kUnits[] = {
    {"year", 12, 0}, {"years", 12, 0}, {"yr", 12, 0},  {"yrs", 12, 0},  {"y", 12, 0},
    {"month", 1, 0}, {"months", 1, 0}, {"mo", 1, 0},   {"mos", 1, 0},   {"mth", 1, 0},
    {"mths", 1, 0},  {"m", 1, 0},      {"week", 0, 7}, {"weeks", 0, 7}, {"wk", 0, 7},
    {"wks", 0, 7},   {"w", 0, 7},      {"day", 0, 1},  {"days", 0, 1},  {"d", 0, 1},
};

constexpr const char* kNumberWords[] = {"zero",  "one",   "two",  "three", "four",   "five",  "six",
                                        "seven", "eight", "nine", "ten",   "eleven", "twelve"};

const Unit* UnitNamed(const std::string& w) {
    for (const Unit& u : kUnits)
        if (w == u.word) return &u;
    return nullptr;
}

} // namespace

long DaysFromCivil(const CivilDate& d) {
    // Howard Hinnant's days_from_civil.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // The year is counted from March, so a leap day falls at its end. For 1970-01-01 the year is
    // 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468, which
    // the last line takes off to give 0.
    const long mp = (d.month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + d.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. On the last day of an era, doe 146096, that
    // is (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400, one year too many.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

CivilDate AddMonths(const CivilDate& d, int months) {
    // Counting months from zero lets the division carry the year: 31 Aug 2019 plus 6 is 2019 * 12
    // + 7 + 6 = 24241, so year 2020 and month 2, where the day is cut to 29.
    const long total = static_cast<long>(d.year) * 12 + (d.month - 1) + months;
    CivilDate out;
    out.year = static_cast<int>(total / 12);
    out.month = static_cast<int>(total % 12) + 1;
    out.day = std::min(d.day, MonthDays(out.year, out.month));
    return out;
}

std::string CivilDateText(const CivilDate& d) {
    return std::to_string(d.day) + " " + kMonthNames[d.month - 1] + " " + std::to_string(d.year);
}

std::string CivilDateIso(const CivilDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

namespace {

// A whole number of one to four digits between spaces, without making a string; -1 for any
// other text, -2 for an empty one.
int SmallNumber(const char* text) {
    while (*text == ' ') ++text;
    int n = 0, digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits) n = n * 10 + (*text - '0');
    while (*text == ' ') ++text;
    if (*text != '\0' || digits > 4) return -1;
    return digits == 0 ? -2 : n;
}

} // namespace

std::optional<CivilDate> RecordPurchaseDate(const InventoryRecord* r) {
    // The common case, "12", "Mar", "2019", without a string made.
    const char* monthField = RecordField(r, FieldId::Month);
    const int quickYear = SmallNumber(RecordField(r, FieldId::Year));
    const int quickDay = SmallNumber(RecordField(r, FieldId::Day));
    // A month typed otherwise ("march", "3") or a day that is no number goes on to the slower
    // reading below, which accepts more spellings of the month.
    if (quickYear >= 1000 && quickDay != -1 && std::strlen(monthField) == 3) {
        for (int m = 0; m < kMonthCount; ++m)
            if (std::strcmp(monthField, kMonthNames[m]) == 0) {
                const int day = quickDay == -2 ? 1 : quickDay;
                if (day < 1 || day > MonthDays(quickYear, m + 1)) return std::nullopt;
                return CivilDate{quickYear, m + 1, day};
            }
    }
    const std::optional<int> year = Number(Trimmed(RecordField(r, FieldId::Year)));
    if (!year || *year < 1000) return std::nullopt;
    const std::string monthText = Lower(Trimmed(RecordField(r, FieldId::Month)));
    int month = 0;
    // A number is taken unchecked here. 0 stays 0, as no name matches it, and 13 skips the names;
    // both fail the range test after the loop.
    if (const std::optional<int> n = Number(monthText)) month = *n;
    for (int m = 0; m < kMonthCount && month == 0; ++m)
        if (monthText.size() >= 3 && Lower(kMonthNames[m]) == monthText.substr(0, 3)) month = m + 1;
    if (month < 1 || month > 12) return std::nullopt;
    const std::string dayText = Trimmed(RecordField(r, FieldId::Day));
    int day = 1;
    if (!dayText.empty()) {
        const std::optional<int> n = Number(dayText);
        if (!n) return std::nullopt;
        day = *n;
    }
    if (day < 1 || day > MonthDays(*year, month)) return std::nullopt;
    return CivilDate{*year, month, day};
}

std::string AgeText(const CivilDate& bought, const CivilDate& today) {
    if (today < bought) return "bought after the report's date";
    int months = (today.year - bought.year) * 12 + (today.month - bought.month);
    // A month counts once its day is reached, or the last day of a shorter month. Bought 31 Jan
    // 2019, on 28 Feb the cut date is that same day, so it is 1 month; on 27 Feb it is 27 days.
    if (today.day < bought.day && AddMonths(bought, months) > today) --months;
    if (months <= 0) {
        const long days = DaysFromCivil(today) - DaysFromCivil(bought);
        if (days == 0) return "bought today";
        return std::to_string(days) + (days == 1 ? " day" : " days");
    }
    const int years = months / 12, rest = months % 12;
    std::string out;
    if (years) out = std::to_string(years) + (years == 1 ? " year" : " years");
    if (rest) {
        if (!out.empty()) out += ' ';
        out += std::to_string(rest) + (rest == 1 ? " month" : " months");
    }
    return out;
}

WarrantyPeriod WarrantyRead(const std::string& text) {
    const std::string s = Lower(text);
    WarrantyPeriod p;
    if (s.find_first_not_of(" ") == std::string::npos) return p;
    // Tested before periods, so "lifetime, 2 years on parts" is Lifetime.
    if (s.find("lifetime") != std::string::npos || s.find("life time") != std::string::npos) {
        p.kind = WarrantyKind::Lifetime;
        return p;
    }
    // Words and numbers in turn; a number (digits, "1.5", or a word) followed by a unit
    // (also written on to it: "2yrs", "2-year") is a period.
    std::vector<std::string> tokens;
    for (size_t i = 0; i < s.size();) {
        if (Digit(s[i])) {
            size_t j = i;
            while (j < s.size() &&
                   (Digit(s[j]) || (s[j] == '.' && j + 1 < s.size() && Digit(s[j + 1]))))
                ++j;
            tokens.push_back(s.substr(i, j - i));
            i = j;
        } else if (Alpha(s[i])) {
            size_t j = i;
            while (j < s.size() && Alpha(s[j])) ++j;
            tokens.push_back(s.substr(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    bool any = false, none = false;
    long bestApprox = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "none" || (t == "no" && i + 1 < tokens.size() && tokens[i + 1] == "warranty"))
            none = true;
        double amount = -1;
        if (Digit(t[0])) {
            amount = std::atof(t.c_str());
        } else {
            for (int n = 0; n <= 12; ++n)
                if (t == kNumberWords[n]) amount = n;
            if (t == "a" || t == "an") amount = 1;
        }
        // The unit must be the very next token: "2 full years" gives no period, and a number at
        // the end has nothing to measure.
        if (amount < 0 || i + 1 >= tokens.size()) continue;
        const Unit* u = UnitNamed(tokens[i + 1]);
        if (!u) continue;
        // Fractions of a year or month in whole months or days ("1.5 years": 18 months).
        int months = 0, days = 0;
        if (u->months) {
            const double m = amount * u->months;
            months = static_cast<int>(m);
            days = static_cast<int>((m - months) * 30 + 0.5);
        } else {
            days = static_cast<int>(amount * u->days + 0.5);
        }
        if (months > 1200) months = 1200;
        any = true;
        // The longest, by an approximate length; the end date is exact.
        const long approx = months * 31L + days;
        // Of two equal lengths the first stays. "1 year, 90 days labour" compares 372 with 90 and
        // keeps the 12 months.
        if (approx > bestApprox) {
            bestApprox = approx;
            p.months = months;
            p.days = days;
        }
        ++i;
    }
    // A real period outweighs words of refusal: "no warranty after 2 years" is 24 months. "0
    // years" falls through and counts as None.
    if (any && bestApprox > 0) {
        p.kind = WarrantyKind::Period;
        return p;
    }
    p.kind = none || (any && bestApprox == 0) ? WarrantyKind::None : WarrantyKind::Unreadable;
    p.months = p.days = 0;
    return p;
}

CivilDate WarrantyEnd(const CivilDate& bought, const WarrantyPeriod& period) {
    // Months go first because the order can matter: 20 Jan 2019 plus 1 month and 15 days ends 7
    // Mar, but days first would give 4 Mar.
    const CivilDate m = AddMonths(bought, period.months);
    return CivilFromDays(DaysFromCivil(m) + period.days);
}

WarrantyState RecordWarranty(const InventoryRecord* r, const CivilDate& today) {
    WarrantyState w;
    const WarrantyPeriod period = WarrantyRead(RecordField(r, FieldId::Warranty));
    w.kind = period.kind;
    const std::optional<CivilDate> bought = RecordPurchaseDate(r);
    w.hasDate = bought.has_value();
    // end and daysLeft are set only here; for any other kind, or without a date, they keep their
    // defaults and mean nothing.
    if (w.kind == WarrantyKind::Period && bought) {
        w.end = WarrantyEnd(*bought, period);
        w.daysLeft = DaysFromCivil(w.end) - DaysFromCivil(today);
    }
    return w;
}

std::string WarrantyStateText(const WarrantyState& w, const std::string& text) {
    switch (w.kind) {
    case WarrantyKind::None:
        return {};
    case WarrantyKind::Lifetime:
        return "lifetime (never ends)";
    case WarrantyKind::Unreadable:
        return "not understood: " + text;
    case WarrantyKind::Period:
        break;
    }
    // Has to come before the look at daysLeft, which is still 0 without a date and would read as
    // "ends today".
    if (!w.hasDate) return "no purchase date to count from";
    if (w.daysLeft == 0) return "ends today";
    return (w.daysLeft > 0 ? "ends " : "ended ") + CivilDateText(w.end);
}
