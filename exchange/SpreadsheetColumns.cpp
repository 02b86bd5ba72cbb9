/*
 * Turns a spreadsheet's header texts and cell values into a plan for reading its records. A header
 * is squashed to a bare key and matched against the group names, then against a table of common
 * names. Date values are cut into tokens, matched to a few fixed forms and checked against the
 * calendar. Slashed dates leave counts in a DateEvidence per column, and those counts later settle
 * day or month first, or show that the user must be asked. SpreadsheetPlanOf comes last and joins
 * known fields, the mapping and the date orders into lists indexed by column.
 */
#include "exchange/SpreadsheetColumns.h"

#include "db/Cp437.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A name as the guesses compare it: lower case letters, digits and "/" only, so that
// "Purchase date", "purchase_date" and "PurchaseDate" are one name.
std::string Squashed(std::string_view text) {
    // Bytes outside ASCII are dropped too, so a header without any ASCII letter, digit or slash
    // becomes an empty key, which ColumnGuess turns away. The slash is kept for the sake of "s/n".
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/') out += c;
    }
    return out;
}

constexpr int kItem = static_cast<int>(FieldId::Item);

// Common header names and where they go, first match wins.
const std::vector<std::pair<std::vector<const char*>, int>>& Guesses() {
    // Names here are compared with a squashed key, so a new one must be written in lower case
    // without spaces or punctuation other than "/". A name listed under two targets would only
    // ever reach the first.
    static const std::vector<std::pair<std::vector<const char*>, int>> table = {
        {{"name", "itemname", "item", "article", "object", "thing", "product", "title"}, kItem},
        {{"price", "cost", "paid", "pricepaid", "purchaseprice", "amountpaid", "costnew"},
         static_cast<int>(FieldId::Cost)},
        {{"value", "worth", "replacement", "replacementvalue", "currentvalue", "valuetoday"},
         static_cast<int>(FieldId::Value)},
        {{"date", "purchasedate", "dateofpurchase", "datepurchased", "bought", "datebought",
          "purchased", "boughton"},
         kColumnDate},
        {{"serial", "serialnumber", "serialno", "s/n", "sn", "serial#"},
         static_cast<int>(FieldId::Serial)},
        {{"brand", "make", "manufacturer", "maker"}, static_cast<int>(FieldId::Manufacturer)},
        {{"notes", "note", "description", "comment", "comments", "remarks"},
         static_cast<int>(FieldId::Description)},
        {{"qty", "quantity", "count", "pieces"}, static_cast<int>(FieldId::Quantity)},
        {{"warranty", "warrantyperiod", "guarantee"}, static_cast<int>(FieldId::Warranty)},
        {{"photo", "picture", "image", "photofile", "pic"}, kFieldPhoto},
        {{"store", "shop", "boughtat", "seller", "vendor", "retailer", "placepurchased"},
         static_cast<int>(FieldId::Place)},
    };
    return table;
}

constexpr const char* kMonthLong[kMonthCount] = {"january",   "february", "march",    "april",
                                                 "may",       "june",     "july",     "august",
                                                 "september", "october",  "november", "december"};

// The month a word names (English, whole or its first three letters or "Sept"), 0 for none.
int MonthOf(std::string_view word) {
    std::string w;
    for (char c : word) w += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (w.size() < 3) return 0;
    for (int m = 0; m < kMonthCount; ++m) {
        const std::string_view full = kMonthLong[m];
        if (w == full || w == full.substr(0, 3) || (m == 8 && w == "sept")) return m + 1;
    }
    return 0;
}

bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Also catches the -1 of Number and the 0 of MonthOf, so DateParse can fill in the parts first and
// test them once. The month's range is tested before it serves as an index into kDays.
bool Valid(const DateParts& d) {
    static constexpr int kDays[kMonthCount] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1000 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    // The table allows 29 days in February, so only that one day depends on the year: 29 February
    // passes for 2020 and 2000 but not for 2021 or 1900.
    if (d.month == 2 && d.day == 29) return LeapYear(d.year);
    return d.day <= kDays[d.month - 1];
}

// A value cut into its runs of digits and of letters; what lies between them is kept as the
// separator before the next run.
struct Token {
    std::string text;
    bool digits = false;
    std::string before; // the characters between it and the run before it, trimmed of spaces
};

// A change between digits and letters also ends a run, so "3May2021" gives the same three texts as
// "3 May 2021". Spaces vanish from the separators: in "3 / 5 / 2021" the second and third tokens
// have "/" before them.
std::vector<Token> Tokens(std::string_view text) {
    std::vector<Token> out;
    std::string between;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!digit && !letter) {
            if (c != ' ') between += c;
            ++i;
            continue;
        }
        Token t;
        t.digits = digit;
        // The exchange empties `between` as it hands it over, so each separator belongs to one
        // token only.
        t.before = std::exchange(between, {});
        while (i < text.size()) {
            const char d = text[i];
            const bool same =
                digit ? (d >= '0' && d <= '9') : ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'));
            if (!same) break;
            t.text += d;
            ++i;
        }
        out.push_back(std::move(t));
    }
    // Characters after the last run become a token without text. "2021-05-03." thus has four
    // tokens and fails the count of three in DateParse, instead of losing its full stop unnoticed.
    if (!between.empty()) out.push_back({std::string(), false, between});
    return out;
}

// The limit on digits also keeps std::stoi from throwing on a number too large for an int. Leading
// zeros are fine: "05" gives 5, while "005" with a limit of 2 gives -1.
int Number(const Token& t, size_t most) {
    if (!t.digits || t.text.size() > most) return -1;
    return std::stoi(t.text);
}

// The three numbers of a date with slashes, a/b/yyyy; false for another form.
bool Slashed(const std::vector<Token>& t, int& a, int& b, int& year) {
    // "2021/05/03" passes this test, but its first part has more than two digits and its last is
    // not four long, so it ends up false and DateParse goes on to the form with the year first.
    if (t.size() != 3 || t[1].before != "/" || t[2].before != "/" || !t[0].before.empty())
        return false;
    a = Number(t[0], 2);
    b = Number(t[1], 2);
    year = t[2].text.size() == 4 ? Number(t[2], 4) : -1;
    return a >= 0 && b >= 0 && year >= 0;
}

// A time after a date ("2021-05-03 10:00", "2021-05-03T10:00:00") is not part of it.
std::vector<Token> WithoutTime(std::vector<Token> t) {
    // In "2021-05-03 10:00" the fourth token is "10" with nothing but a space before it, so the
    // three date tokens stay. Requiring t[2] to be digits keeps the cut behind a complete date.
    if (t.size() > 3 && t[3].digits && (t[3].before.empty() || t[3].before == "T") && t[2].digits)
        t.resize(3);
    // In "2021-05-03T10:00:00" the letter T is a token of its own, the fourth.
    if (t.size() > 4 && !t[3].digits && t[3].text == "T") t.resize(3);
    return t;
}

} // namespace

std::vector<int> ColumnTargets() {
    std::vector<int> out;
    for (int f = 0; f < kRecordFieldCount; ++f) out.push_back(f);
    out.push_back(kColumnDate);
    out.push_back(kColumnLeaveOut);
    return out;
}

std::string ColumnTargetName(int target, const GroupNameTable& groups) {
    if (target == kColumnDate) return "Date (day, month, year)";
    if (target < 0 || target > kColumnDate) return "Leave out";
    // The order of these tests matters: kFields is indexed only below the photo, and what remains
    // between the photo and the date is taken as a group.
    if (target < kFieldPhoto) return kFields[target].importLabel;
    if (target == kFieldPhoto) return "Photo";
    const int g = target - kFieldGroup1;
    // The length is bounded, so a name that fills its whole entry without a terminator is not read
    // past its end. A name that is empty or all spaces is shown by its number, counted from 1.
    const std::string name(groups[g], strnlen(groups[g], kGroupNameSize - 1));
    if (name.find_first_not_of(' ') == std::string::npos) return "Group " + std::to_string(g + 1);
    return Cp437ToUtf8(name);
}

int ColumnGuess(const std::string& header, const GroupNameTable& groups,
                const std::vector<bool>& taken) {
    const std::string key = Squashed(header);
    // Without this a header with an empty key would match the first free group whose name is
    // blank, since that squashes to an empty text as well.
    if (key.empty()) return kColumnLeaveOut;
    // A target beyond the end of `taken` counts as free, so the caller may pass a short or empty
    // vector.
    auto free = [&](int target) {
        return target < 0 || static_cast<size_t>(target) >= taken.size() || !taken[target];
    };
    for (int g = 0; g < kGroupCount; ++g) {
        const std::string name(groups[g], strnlen(groups[g], kGroupNameSize - 1));
        // A group that is already taken does not end the search; a later group of the same name or
        // a common name may still fit. A common name whose target is taken does end it: with
        // "Price" already at Cost, a column "Paid" is left out.
        if (Squashed(Cp437ToUtf8(name)) == key && free(kFieldGroup1 + g)) return kFieldGroup1 + g;
    }
    for (const auto& [names, target] : Guesses())
        for (const char* name : names)
            if (key == name) return free(target) ? target : kColumnLeaveOut;
    return kColumnLeaveOut;
}

bool DateParse(std::string_view text, DateOrder order, DateParts& out) {
    const std::vector<Token> t = WithoutTime(Tokens(text));
    // `out` is written only on success, so a caller's earlier value survives a failed read. Text
    // before the first run, as in "(3/5/2021", makes the value no date.
    if (t.size() != 3 || !t[0].before.empty()) return false;
    DateParts d;
    int a, b, year;
    if (Slashed(t, a, b, year)) {
        // The order matters in this branch alone: 03/05/2021 is 3 May with DayFirst and 5 March
        // with MonthFirst. The other forms have one reading each.
        d = order == DateOrder::DayFirst ? DateParts{a, b, year} : DateParts{b, a, year};
    } else if (t[0].digits && t[1].digits && t[2].digits) {
        const std::string& sep = t[1].before;
        // Both separators must agree, so "2021-05/03" is refused. A year at the end is accepted
        // here only with dots, so "3-5-2021" is refused as well.
        if (sep != t[2].before) return false;
        if (t[0].text.size() == 4 && (sep == "-" || sep == "/" || sep == ".")) {
            // 2021-05-03
            d = {Number(t[2], 2), Number(t[1], 2), Number(t[0], 4)};
        } else if (sep == "." && t[2].text.size() == 4) {
            // 3.5.2021
            d = {Number(t[0], 2), Number(t[1], 2), Number(t[2], 4)};
        } else {
            return false;
        }
    } else if (t[0].digits && !t[1].digits && t[2].digits) {
        // 3 May 2021, 3-May-2021, 3. May 2021
        if (t[2].text.size() != 4) return false;
        d = {Number(t[0], 2), MonthOf(t[1].text), Number(t[2], 4)};
    } else if (!t[0].digits && t[1].digits && t[2].digits) {
        // May 3, 2021
        if (t[2].text.size() != 4 || !t[1].before.empty()) return false;
        d = {Number(t[1], 2), MonthOf(t[0].text), Number(t[2], 4)};
    } else {
        return false;
    }
    if (!Valid(d)) return false;
    out = d;
    return true;
}

// Only slashed values count. 13/05/2021 adds to dayFirst, 05/13/2021 to monthFirst and 03/05/2021
// to either, while 31/31/2021 adds nothing because neither order gives a real date.
void DateEvidenceAdd(DateEvidence& evidence, std::string_view text) {
    const std::vector<Token> t = WithoutTime(Tokens(text));
    int a, b, year;
    if (!Slashed(t, a, b, year)) return;
    DateParts ignored;
    const bool dayFirst = DateParse(text, DateOrder::DayFirst, ignored);
    const bool monthFirst = DateParse(text, DateOrder::MonthFirst, ignored);
    if (dayFirst && monthFirst)
        ++evidence.either;
    else if (dayFirst)
        ++evidence.dayFirst;
    else if (monthFirst)
        ++evidence.monthFirst;
}

bool DateOrderAsked(const DateEvidence& evidence) {
    // One value that fits a single order is enough to spare the user the question, however many
    // could be read both ways.
    return evidence.either > 0 && evidence.dayFirst == 0 && evidence.monthFirst == 0;
}

DateOrder DateOrderOf(const DateEvidence& evidence, DateOrder asked) {
    // The user's answer counts only when no value tells the order. When the values disagree
    // evenly, say two against two, the result is DayFirst whatever was asked.
    if (evidence.dayFirst == 0 && evidence.monthFirst == 0) return asked;
    return evidence.monthFirst > evidence.dayFirst ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

// The date must have passed DateParse, because the month minus one indexes kMonthNames without a
// check.
void DateStore(const DateParts& date, RecordDraft* r) {
    auto set = [r](FieldId f, const std::string& text) {
        char* out = DraftField(r, static_cast<int>(f));
        // One byte of the field's width is held back for the terminator, and a longer text is cut
        // to fit.
        const size_t n =
            std::min(text.size(), static_cast<size_t>(RecordFieldWidth(static_cast<int>(f)) - 1));
        memcpy(out, text.data(), n);
        out[n] = '\0';
    };
    set(FieldId::Day, std::to_string(date.day));
    set(FieldId::Month, kMonthNames[date.month - 1]);
    set(FieldId::Year, std::to_string(date.year));
}

bool SpreadsheetSheet::Asks() const {
    return std::any_of(columns.begin(), columns.end(),
                       [](const SheetColumn& c) { return c.Asked(); });
}

std::vector<std::string> SpreadsheetSheet::Headers() const {
    std::vector<std::string> out;
    for (const SheetColumn& c : columns) out.push_back(c.header);
    return out;
}

SpreadsheetMapping SpreadsheetMappingGuessed(const SpreadsheetSheet& sheet) {
    SpreadsheetMapping m;
    // One entry is added per column, left out ones too, so that target[c] always belongs to
    // columns[c]. The date order keeps its default, DayFirst.
    for (const SheetColumn& c : sheet.columns)
        m.target.push_back(c.known != kColumnLeaveOut ? c.known : c.guess);
    return m;
}

bool DateOrderAsked(const SpreadsheetSheet& sheet, const SpreadsheetMapping& mapping) {
    // Both lengths are checked, since the mapping may hold fewer entries than this sheet has
    // columns.
    for (size_t c = 0; c < sheet.columns.size() && c < mapping.target.size(); ++c)
        if (mapping.target[c] == kColumnDate && DateOrderAsked(sheet.columns[c].dates)) return true;
    return false;
}

SpreadsheetPlan SpreadsheetPlanOf(const SpreadsheetSheet& sheet,
                                  const SpreadsheetMapping& mapping) {
    SpreadsheetPlan plan;
    plan.separator = sheet.separator;
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        const SheetColumn& column = sheet.columns[c];
        int target = column.known;
        // The mapping is consulted only for a column the import does not know. A column beyond the
        // mapping's end stays left out, and the next line does the same to a target outside the
        // valid range.
        if (target == kColumnLeaveOut && c < mapping.target.size()) target = mapping.target[c];
        if (target < kColumnLeaveOut || target > kColumnDate) target = kColumnLeaveOut;
        plan.target.push_back(target);
        // An order is stored for every column, whether it holds dates or not, to keep `order` and
        // `target` in step.
        plan.order.push_back(DateOrderOf(column.dates, mapping.order));
    }
    return plan;
}
