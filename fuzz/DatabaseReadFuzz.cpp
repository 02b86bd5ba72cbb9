// Any bytes read as a database give records whose fields fit their widths and hold no "^"
// or control byte; the same bytes fed in pieces, as the reader gets them from the file,
// give the same list; and writing those records and reading them back gives the same
// records.
//
// The input's last byte chooses the pieces; the bytes before it are the file:
//   last % 4 == 0  one piece
//   last % 4 == 1  pieces of 1 + last / 4 bytes (1 to 64)
//   last % 4 == 2  pieces of 1023, 1024 or 1025 bytes, around the reader's old block size
//   last % 4 == 3  pieces of 1 to 300 bytes, drawn from a generator seeded by the byte
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The default settings: their sort keys order the records read.
const Settings& Defaults() {
    static const Settings s = [] {
        Settings d{};
        SettingsSetDefaults(d);
        return d;
    }();
    return s;
}

// The checks below are not what is being explored, so they give the fuzzer no coverage
// feedback and run at full speed; the address sanitizer still watches them.
#define TAV_CHECKER __attribute__((no_sanitize("coverage")))

// The file text of a list in list order, checking every field on the way.
TAV_CHECKER void Written(InventoryRecord* anchor, std::string& out) {
    out.clear();
    char line[1024];
    for (InventoryRecord* r = ListFirst(anchor); r; r = r->next) {
        for (int f = 0; f < kRecordFieldCount; ++f) {
            const unsigned char* text = reinterpret_cast<const unsigned char*>(RecordField(r, f));
            const size_t width = static_cast<size_t>(RecordFieldWidth(f));
            size_t n = 0;
            while (n < width && text[n]) {
                if (text[n] == '^' || text[n] <= 26) abort();
                ++n;
            }
            if (n >= width) abort(); // no terminator within the field
            // The record's note of its groups says what its flags say.
            if (f >= kFieldGroup1 && ((RecordGroups(r) >> (f - kFieldGroup1) & 1) != 0) !=
                                         (strcmp(RecordField(r, f), "1") == 0))
                abort();
        }
        out.append(line, DatabaseLineBuild(r, line));
    }
}

// Whether two file texts hold the same lines, whatever their order. Equal keys may change
// places between a write and a read, and only they, so only the part between the longest
// common beginning and end (cut back to whole lines) needs sorting.
TAV_CHECKER bool SameLines(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    size_t begin = 0;
    while (begin < a.size() && a[begin] == b[begin]) ++begin;
    if (begin == a.size()) return true;
    while (begin > 0 && a[begin - 1] != '\n') --begin;
    size_t end = a.size();
    while (end > begin && a[end - 1] == b[end - 1]) --end;
    while (end < a.size() && (a[end - 1] != '\n' || b[end - 1] != '\n')) ++end;
    auto lines = [&](const std::string& text) {
        std::vector<std::string_view> out;
        for (size_t at = begin; at < end;) {
            const size_t next = text.find('\n', at) + 1;
            out.emplace_back(text.data() + at, next - at);
            at = next;
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    return lines(a) == lines(b);
}

InventoryRecord* ParseInPieces(const char* data, size_t size, unsigned char choice) {
    DatabaseReader reader(Defaults().SortKeys);
    unsigned state = choice * 2654435761u + 1;
    for (size_t at = 0; at < size;) {
        size_t n;
        switch (choice % 4) {
        case 1:
            n = 1 + choice / 4u;
            break;
        case 2:
            n = 1023 + (at / 1024 + choice / 4u) % 3;
            break;
        default:
            state = state * 1103515245u + 12345u;
            n = 1 + (state >> 16) % 300;
            break;
        }
        n = std::min(n, size - at);
        reader.Feed(data + at, n);
        at += n;
    }
    return reader.Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const unsigned char choice = size > 0 ? data[size - 1] : 0;
    const char* file = reinterpret_cast<const char*>(data);
    const size_t fileSize = size > 0 ? size - 1 : 0;
    static std::string text, pieces, again;

    InventoryRecord* first = DatabaseParse(file, fileSize, Defaults().SortKeys);
    Written(first, text);
    ListFreeAll(first);

    if (choice % 4 != 0) {
        InventoryRecord* inPieces = ParseInPieces(file, fileSize, choice);
        Written(inPieces, pieces);
        ListFreeAll(inPieces);
        if (pieces != text) abort();
    }

    InventoryRecord* reread = DatabaseParse(text.data(), text.size(), Defaults().SortKeys);
    Written(reread, again);
    ListFreeAll(reread);
    // Equal keys may change places on the way; the records may not change.
    if (!SameLines(again, text)) abort();
    return 0;
}
