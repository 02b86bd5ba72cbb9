// Any bytes read as a spreadsheet file give records whose fields fit their widths and hold no
// "^" or control byte (below 27); the same bytes fed in two pieces give the same records; and
// exporting those records and reading the export gives them back exactly (records with equal
// sort keys may change places, as on every read of a list written in list order). Read with
// the columns sent where the guesses send them (the unknown dates in the order the first
// byte's lowest bit gives), the records fit their fields as well, and a sheet whose header
// the import knows in full reads as without the question. The first byte chooses where the
// file is split; the rest is the file.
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
