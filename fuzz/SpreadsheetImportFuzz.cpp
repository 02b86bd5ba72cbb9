// Any bytes read as a spreadsheet file give records whose fields fit their widths and hold no
// "^" or control byte (below 27); the same bytes fed in two pieces give the same records; and
// exporting those records and reading the export gives them back exactly (records with equal
// sort keys may change places, as on every read of a list written in list order). Read with
// the columns sent where the guesses send them (the unknown dates in the order the first
// byte's lowest bit gives), the records fit their fields as well, and a sheet whose header
// the import knows in full reads as without the question. Read a few bytes at a time (rows
// and cells split across the reader's windows) it gives the same records; and a plain file
// (printable ASCII without quotes, carets, semicolons or tabs, a header of "Item" and
// "Serial #" columns) gives the records a plain split of its lines at commas gives. The
// first byte chooses where the file is split and the window; the rest is the file.
#include "db/RecordList.h"
#include "exchange/Spreadsheet.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#define TAV_CHECKER __attribute__((no_sanitize("coverage")))

// Names that match a field's, each other's, and none.
const GroupNameTable kGroups = {"Kitchen", "Value (today)", "Misc", "", "Misc"};

// Each record's fields, in list order, checking every field on the way.
TAV_CHECKER std::vector<std::string> Checked(InventoryRecord* anchor) {
    std::vector<std::string> records;
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        std::string& out = records.emplace_back();
        for (int f = 0; f < kRecordFieldCount; ++f) {
            const char* text = RecordField(r, f);
            const size_t width = static_cast<size_t>(RecordFieldWidth(f));
            const size_t n = strnlen(text, width);
            if (n >= width) abort();
            for (size_t i = 0; i < n; ++i)
                if (text[i] == '^' || static_cast<unsigned char>(text[i]) <= 26) abort();
            out.append(text, n);
            out += '\n';
        }
    }
    return records;
}

TAV_CHECKER std::vector<std::string> Sorted(std::vector<std::string> records) {
    std::sort(records.begin(), records.end());
    return records;
}

TAV_CHECKER std::string Exported(InventoryRecord* anchor) {
    std::string out = "\xEF\xBB\xBF" + SpreadsheetHeader(kGroups);
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) SpreadsheetRowAppend(out, r);
    return out;
}

// The records of a plain file as a plain split gives them, each as Checked writes it;
// nothing when the file is not plain.
TAV_CHECKER bool PlainRead(const char* text, size_t length, std::vector<std::string>& out) {
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b != '\n' && (b < 0x20 || b > 0x7E || b == '"' || b == '^' || b == ';')) return false;
    }
    std::vector<std::vector<std::string>> lines;
    std::string line;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\n') {
            line += text[i];
            continue;
        }
        if (!line.empty()) {
            std::vector<std::string>& cells = lines.emplace_back(1);
            for (char c : line)
                if (c == ',')
                    cells.emplace_back();
                else
                    cells.back() += c;
        }
        line.clear();
    }
    if (lines.empty()) return false;
    std::vector<int> field;
    bool named[2] = {};
    for (const std::string& h : lines[0]) {
        const int f = h == "Item" ? 0 : h == "Serial #" ? 1 : -1;
        if (f < 0 && !h.empty()) return false;
        if (f >= 0 && named[f]) return false;
        if (f >= 0) named[f] = true;
        field.push_back(f);
    }
    if (!named[0] && !named[1]) return false;
    for (size_t k = 1; k < lines.size(); ++k) {
        std::string values[kRecordFieldCount];
        for (size_t c = 0; c < lines[k].size() && c < field.size(); ++c)
            if (field[c] >= 0)
                values[field[c]] =
                    lines[k][c].substr(0, static_cast<size_t>(RecordFieldWidth(field[c]) - 1));
        std::string& record = out.emplace_back();
        for (const std::string& v : values) record += v + "\n";
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const Settings settings = [] {
        Settings s{};
        SettingsSetDefaults(s);
        return s;
    }();
    if (size < 1) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    SpreadsheetResult whole;
    const SortKeyOrder& keys = settings.SortKeys;
    InventoryRecord* first = SpreadsheetParse(text, length, kGroups, keys, whole);
    const std::vector<std::string> dump = Checked(first);
    if (whole.status != SpreadsheetResult::Status::Ok && first) abort();

    const size_t split = length ? data[0] * 257u % (length + 1) : 0;
    SpreadsheetReader reader(kGroups, keys);
    reader.Feed(text, split);
    reader.Feed(text + split, length - split);
    SpreadsheetResult pieces;
    InventoryRecord* second = reader.Finish(pieces);
    if (Checked(second) != dump || pieces.records != whole.records || pieces.cut != whole.cut ||
        pieces.replaced != whole.replaced || pieces.amounts != whole.amounts ||
        pieces.status != whole.status)
        abort();
    ListFreeAll(second);

    SpreadsheetResult windowed;
    InventoryRecord* fourth =
        SpreadsheetParse(text, length, kGroups, keys, windowed, 16 + data[0] % 48);
    if (Checked(fourth) != dump || windowed.records != whole.records || windowed.cut != whole.cut ||
        windowed.replaced != whole.replaced || windowed.status != whole.status)
        abort();
    ListFreeAll(fourth);

    std::vector<std::string> plain;
    if (PlainRead(text, length, plain) && Sorted(plain) != Sorted(dump)) abort();

    {
        SpreadsheetReader guessed(kGroups, keys);
        guessed.Feed(text, length);
        const SpreadsheetSheet sheet = guessed.Sheet();
        if (sheet.header) {
            SpreadsheetMapping mapping = SpreadsheetMappingGuessed(sheet);
            mapping.order = data[0] & 1 ? DateOrder::MonthFirst : DateOrder::DayFirst;
            const SpreadsheetPlan plan = SpreadsheetPlanOf(sheet, mapping);
            SpreadsheetResult mapped;
            InventoryRecord* third = guessed.Finish(mapped, &plan);
            const std::vector<std::string> records = Checked(third);
            if (mapped.status != SpreadsheetResult::Status::Ok) abort();
            if (!sheet.Asks() && whole.status == SpreadsheetResult::Status::Ok &&
                sheet.separator == ',' && records != dump)
                abort();
            ListFreeAll(third);
        } else if (whole.status == SpreadsheetResult::Status::Ok) {
            abort();
        }
    }

    if (whole.status == SpreadsheetResult::Status::Ok) {
        const std::string file = Exported(first);
        SpreadsheetResult again;
        InventoryRecord* back = SpreadsheetParse(file.data(), file.size(), kGroups, keys, again);
        if (Sorted(Checked(back)) != Sorted(dump) || again.cut != 0 || again.replaced != 0) abort();
        ListFreeAll(back);
    }
    ListFreeAll(first);
    return 0;
}
