#include "exchange/Spreadsheet.h"

#include "db/Cp437.h"
#include "db/DatabaseFile.h"
#include "db/Fields.h"
#include "db/FileNames.h"
#include "db/FileReplace.h"
#include "db/ParallelChunks.h"
#include "db/RecordList.h"
#include "db/RecordPool.h"
#include "exchange/Export.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr int kFieldCost = static_cast<int>(FieldId::Cost);
constexpr int kFieldValue = static_cast<int>(FieldId::Value);

// The names a header cell may give each of the 17 fields before the groups: first the one the
// export writes (the columnar import dialog's label), then every other label and name the
// program shows the field under.
const std::vector<std::vector<const char*>>& FieldNames() {
    // Built once on first use. The inner order matters: entry 0 is what SpreadsheetColumnName
    // writes, and a label that repeats an earlier one of the same field is dropped.
    static const std::vector<std::vector<const char*>> names = [] {
        std::vector<std::vector<const char*>> out;
        for (const FieldInfo& f : kFields) {
            std::vector<const char*>& n = out.emplace_back();
            for (const char* name :
                 {f.importLabel, f.commaImportLabel, f.exportLabel, f.recordLabel, f.name})
                if (std::none_of(n.begin(), n.end(),
                                 [&](const char* seen) { return strcmp(seen, name) == 0; }))
                    n.push_back(name);
        }
        // Comes after the kFields entries so that its index is its field number in record order,
        // the last one before the groups.
        out.push_back({"Photo"});
        return out;
    }();
    return names;
}

// Code points of the bytes below 0x20 as code page 437 draws them.
constexpr char16_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kHouse = 0x2302; // byte 127

// Code points of Windows-1252's bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kWin1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// UTF-8 of each byte as the export writes it.
struct ExportTable {
    // Not terminated: only the first length[b] bytes of an entry count.
    char text[256][4];
    unsigned char length[256];
};

const ExportTable& Exported() {
    static const ExportTable table = [] {
        ExportTable t{};
        for (int b = 0; b < 256; ++b) {
            std::string s;
            // Zero means that this file has no code point of its own for the byte, and Cp437ToUtf8
            // translates it. Byte 0 takes that way too, because kLow[0] is 0.
            const char32_t c = b < 0x20 ? kLow[b] : b == 0x7F ? kHouse : 0;
            if (c == 0) {
                s = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
            } else if (c < 0x800) {
                // Two bytes: byte 0x14 has code point 0x00B6, which gives C2 B6.
                s += static_cast<char>(0xC0 | (c >> 6));
                s += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // Three bytes: byte 0x01 has code point 0x263A, which gives E2 98 BA.
                s += static_cast<char>(0xE0 | (c >> 12));
                s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (c & 0x3F));
            }
            memcpy(t.text[b], s.data(), s.size());
            t.length[b] = static_cast<unsigned char>(s.size());
        }
        return t;
    }();
    return table;
}

// The byte a code point is stored as, the reverse of the export's table: 0 when code page 437
// has no byte for it that a field can hold (bytes 1 to 26 cannot be stored).
constexpr char32_t kReverseSize = 0x2670;
// Indexed directly by code point, so a caller must first check that it is below kReverseSize, as
// CellStore does. Entries never set stay 0, which means no byte.
const std::array<unsigned char, kReverseSize>& Reverse() {
    static const std::array<unsigned char, kReverseSize> table = [] {
        std::array<unsigned char, kReverseSize> t{};
        for (int b = 0x80; b < 256; ++b) {
            const std::string u = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
            // Takes the payload bits of the lead byte, five in a two-byte sequence and four in a
            // three-byte one. Byte 0x80 comes as C3 87: 0xC3 & 0x1F is 3, and 3 << 6 | 7 is 0xC7,
            // so entry 0xC7 becomes 0x80.
            char32_t c = static_cast<unsigned char>(u[0]) & (u.size() == 2 ? 0x1F : 0x0F);
            for (size_t k = 1; k < u.size(); ++k)
                c = c << 6 | (static_cast<unsigned char>(u[k]) & 0x3F);
            t[c] = static_cast<unsigned char>(b);
        }
        // Starting at 0x1B makes some exported characters one-way. The left arrow 0x2190 returns
        // to byte 27, but the right arrow 0x2192, written for byte 26, has no entry and is read
        // back as "?".
        for (int b = 0x1B; b < 0x20; ++b) t[kLow[b]] = static_cast<unsigned char>(b);
        t[kHouse] = 0x7F;
        return t;
    }();
    return table;
}

// Decodes one character at `p` (before `end`), advancing `p`. A malformed UTF-8 sequence
// gives U+FFFD for its first byte.
inline char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    // Reads without a check, so the caller must make sure that `p` is before `end`.
    const unsigned char b0 = *p++;
    if (b0 < 0x80) return b0;
    int extra;
    char32_t c;
    // Limits for the second byte only; later ones may be anything from 0x80 to 0xBF. The narrower
    // limits set below refuse overlong forms (E0, F0), surrogates (ED) and code points above
    // 0x10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0xFFFD;
    }
    if (end - p < extra) return 0xFFFD;
    // `p` moves only after every continuation byte has passed, so the bytes after a bad lead byte
    // are decoded on their own: E2 41 42 gives U+FFFD, "A" and "B". A good sequence such as E2 82
    // AC builds 0x2, 0x82 and then 0x20AC.
    for (int k = 0; k < extra; ++k) {
        const unsigned char b = p[k];
        if (b < (k == 0 ? low : 0x80) || b > (k == 0 ? high : 0xBF)) return 0xFFFD;
        c = c << 6 | (b & 0x3F);
    }
    p += extra;
    return c;
}

// Outside 0x80 to 0x9F a byte is its own code point, so 0xE9 gives U+00E9, which CellStore then
// stores as byte 0x82. The undefined bytes give U+FFFD and end up as "?".
inline char32_t DecodeWin1252(const unsigned char*& p) {
    const unsigned char b = *p++;
    if (b >= 0x80 && b < 0xA0) return kWin1252[b - 0x80] ? kWin1252[b - 0x80] : 0xFFFD;
    return b;
}

// Stores the text of one cell into `out` (room for `room` bytes), as code page 437. A line
// break (CR LF, LF or CR), a tab, another control character below 27, DEL (127) and a caret
// each become one space; a character without a byte becomes "?". Returns the stored length.
size_t CellStore(const unsigned char* p, size_t n, bool utf8, char* out, size_t room,
                 SpreadsheetResult& result) {
    const unsigned char* const end = p + n;
    const auto& reverse = Reverse();
    size_t i = 0;
    while (p < end) {
        const unsigned char b = *p;
        // Plain ASCII is most of every file.
        if (b >= 0x20 && b < 0x7F && b != '^') {
            if (i == room) break;
            out[i++] = static_cast<char>(b);
            ++p;
            continue;
        }
        if (i == room) break;
        const char32_t c = utf8 ? DecodeUtf8(p, end) : DecodeWin1252(p);
        if (c < 0x80) {
            if (c == '\r' && p < end && *p == '\n') ++p;
            if (c < 0x1B || c == '^' || c == 0x7F) {
                out[i++] = ' ';
                ++result.replaced;
            } else {
                out[i++] = static_cast<char>(c);
            }
            continue;
        }
        const unsigned char stored = c < kReverseSize ? reverse[c] : 0;
        if (stored == 0) ++result.replaced;
        out[i++] = stored ? static_cast<char>(stored) : '?';
    }
    if (p < end) ++result.cut;
    return i;
}

// Amounts as spreadsheets write them.

bool AmountSpace(char32_t c) {
    return c == ' ' || c == 0xA0 || c == 0x2009 || c == 0x202F; // no-break and thin spaces
}

bool AmountDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool CurrencySign(char32_t c) {
    // $ ¢ £ ¥ € ₹ ₽ ₺ ₩ ₪ ₴ ₱ ₣
    for (char32_t sign : {U'$', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20AC', U'\u20B9', U'\u20BD',
                          U'\u20BA', U'\u20A9', U'\u20AA', U'\u20B4', U'\u20B1', U'\u20A3'})
        if (c == sign) return true;
    return false;
}

bool Upper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}

void AmountTrim(std::u32string_view& t) {
    while (!t.empty() && AmountSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && AmountSpace(t.back())) t.remove_suffix(1);
}

// Takes a currency sign or a three-letter code ("EUR") off the front of `t`; false when
// there is none.
bool CurrencyFront(std::u32string_view& t) {
    if (!t.empty() && CurrencySign(t.front())) {
        t.remove_prefix(1);
        return true;
    }
    if (t.size() > 3 && Upper(t[0]) && Upper(t[1]) && Upper(t[2]) && !Upper(t[3])) {
        t.remove_prefix(3);
        return true;
    }
    return false;
}

bool CurrencyBack(std::u32string_view& t) {
    if (!t.empty() && CurrencySign(t.back())) {
        t.remove_suffix(1);
        return true;
    }
    const size_t n = t.size();
    if (n > 3 && Upper(t[n - 1]) && Upper(t[n - 2]) && Upper(t[n - 3]) && !Upper(t[n - 4])) {
        t.remove_suffix(3);
        return true;
    }
    return false;
}

bool AmountSign(std::u32string_view& t, bool& negative) {
    if (t.empty() || (t.front() != '-' && t.front() != '+' && t.front() != 0x2212)) return false;
    negative = t.front() != '+';
    t.remove_prefix(1);
    return true;
}

std::optional<std::string> AmountOf(std::u32string_view t, char sheetSeparator) {
    AmountTrim(t);
    bool negative = false;
    const bool sign = AmountSign(t, negative);
    AmountTrim(t);
    bool currency = CurrencyFront(t);
    if (currency) {
        AmountTrim(t);
        if (!sign) AmountSign(t, negative);
    } else {
        currency = CurrencyBack(t);
    }
    AmountTrim(t);
    // Digit runs and the one separator between each two.
    std::vector<std::string> runs(1);
    std::vector<char32_t> seps;
    for (char32_t c : t) {
        if (AmountDigit(c)) {
            runs.back() += static_cast<char>(c);
            continue;
        }
        if (AmountSpace(c)) c = ' ';
        if (c == 0x2019) c = '\'';
        if (c != '.' && c != ',' && c != ' ' && c != '\'') return std::nullopt;
        if (runs.back().empty()) return std::nullopt; // two separators, or one first
        seps.push_back(c);
        runs.emplace_back();
    }
    if (runs.back().empty()) return std::nullopt; // no digits, or a separator last
    // Which separator is the decimal point, if any.
    const size_t k = seps.size();
    bool decimal = false;
    if (k > 0) {
        const char32_t last = seps[k - 1];
        if ((last == '.' || last == ',') && std::count(seps.begin(), seps.end(), last) == 1) {
            if (k > 1 || runs[1].size() != 3 || runs[0] == "0")
                decimal = true;
            else
                decimal = (last == ',') == (sheetSeparator == ';');
        }
    }
    // The others separate thousands: all the same, the groups after them three digits.
    const size_t thousands = decimal ? k - 1 : k;
    for (size_t i = 0; i < thousands; ++i)
        if (seps[i] != seps[0] || runs[i + 1].size() != 3) return std::nullopt;
    if (thousands > 0 && runs[0].size() > 3) return std::nullopt;
    // A plain number is stored as it is.
    if (!currency && thousands == 0 && (!decimal || seps[k - 1] == '.')) return std::nullopt;
    std::string out = negative ? "-" : "";
    for (size_t i = 0; i <= thousands; ++i) out += runs[i];
    std::string fraction = decimal ? runs[k] : std::string();
    if (fraction.size() < 2) fraction.resize(2, '0');
    return out + "." + fraction;
}

// A cell of at most this many bytes may be an amount; a longer one is text.
constexpr size_t kAmountCellMax = 128;

// The cell's text as an amount to store (see SpreadsheetAmount).
std::optional<std::string> CellAmount(const unsigned char* p, size_t n, bool utf8,
                                      char sheetSeparator) {
    if (n > kAmountCellMax) return std::nullopt;
    std::u32string text;
    const unsigned char* const end = p + n;
    while (p < end) text += utf8 ? DecodeUtf8(p, end) : DecodeWin1252(p);
    return AmountOf(text, sheetSeparator);
}

// Byte classes of the row scanner: what ends an unquoted cell.
struct Stops {
    // The quote is not a stop: inside a cell that does not begin with one it is ordinary text, so
    // 5" pipe is read unchanged.
    bool stop[256] = {};
    explicit Stops(char separator) {
        stop[static_cast<unsigned char>(separator)] = true;
        stop[static_cast<unsigned char>('\r')] = stop[static_cast<unsigned char>('\n')] = true;
    }
};

// Walks the rows of CSV text. Quoted cells may hold separators, line breaks and doubled
// quotes; text after a closing quote is kept as it is, and a quote that is never closed runs
// to the end of the text.
class RowScanner {
  public:
    // Keeps pointers into the text and no copy, so the text must stay alive and unchanged while
    // the scanner is used.
    RowScanner(const char* text, size_t size, size_t pos, char separator)
        : p_(reinterpret_cast<const unsigned char*>(text) + pos),
          end_(reinterpret_cast<const unsigned char*>(text) + size), sep_(separator),
          stops_(separator) {}

    bool AtEnd() const { return p_ >= end_; }

    // Skips line ends; false at the end of the text.
    bool SkipEmptyLines() {
        while (p_ < end_ && (*p_ == '\r' || *p_ == '\n')) ++p_;
        return p_ < end_;
    }

    // Reads one row, calling cell(column, data, size) for each of its cells.
    template <typename Cell>
    void Row(Cell cell) {
        // A row has at least one cell, and a separator at its end adds an empty one: "a," gives
        // "a" and "". On an empty line Row would report a single empty cell, which is why data
        // rows are read only after SkipEmptyLines.
        int column = 0;
        for (;;) {
            const unsigned char* start;
            size_t length;
            if (p_ < end_ && *p_ == '"') {
                Quoted();
                // The cell's bytes lie in scratch_, which the next quoted cell overwrites, so the
                // callback must use them before it returns.
                start = reinterpret_cast<const unsigned char*>(scratch_.data());
                length = scratch_.size();
            } else {
                start = p_;
                while (p_ < end_ && !stops_.stop[*p_]) ++p_;
                length = static_cast<size_t>(p_ - start);
            }
            cell(column++, start, length);
            // Here p_ is at the end of the text or on a stop byte: the separator leads to another
            // cell, a CR, LF or CR LF ends the row.
            if (p_ >= end_) return;
            const unsigned char c = *p_++;
            if (c == static_cast<unsigned char>(sep_)) continue;
            if (c == '\r' && p_ < end_ && *p_ == '\n') ++p_;
            return;
        }
    }

  private:
    // Collects the cell without its quotes and leaves p_ on the stop byte or at the end. The text
    // "a ""b"" c"x followed by a separator gives a "b" cx.
    void Quoted() {
        scratch_.clear();
        ++p_;
        for (;;) {
            const void* q = memchr(p_, '"', static_cast<size_t>(end_ - p_));
            if (!q) {
                scratch_.append(reinterpret_cast<const char*>(p_), static_cast<size_t>(end_ - p_));
                p_ = end_;
                return;
            }
            const auto* quote = static_cast<const unsigned char*>(q);
            scratch_.append(reinterpret_cast<const char*>(p_), static_cast<size_t>(quote - p_));
            p_ = quote + 1;
            if (p_ < end_ && *p_ == '"') {
                scratch_ += '"';
                ++p_;
                continue;
            }
            break;
        }
        const unsigned char* rest = p_;
        while (p_ < end_ && !stops_.stop[*p_]) ++p_;
        scratch_.append(reinterpret_cast<const char*>(rest), static_cast<size_t>(p_ - rest));
    }

    const unsigned char* p_;
    const unsigned char* end_;
    char sep_;
    Stops stops_;
    std::string scratch_;
};

// A code page 437 name without surrounding spaces, its capitals as small letters, for
// comparing header cells.
std::string NameKey(std::string s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (char& c : s) c = static_cast<char>(Cp437FoldCase(static_cast<unsigned char>(c)));
    return s;
}

// A header cell's key: its text as code page 437, as NameKey gives it.
std::string HeaderKey(const unsigned char* p, size_t n, bool utf8) {
    // CellStore writes at most one byte for each byte it reads, so a buffer of the cell's own size
    // is enough; text beyond 1024 bytes is ignored.
    std::string s(std::min<size_t>(n, 1024), '\0');
    // The header's replacements and cuts must not show up in the import summary, which is about
    // values.
    SpreadsheetResult ignored;
    s.resize(CellStore(p, n, utf8, s.data(), s.size(), ignored));
    return NameKey(std::move(s));
}

// The key of group `g`'s name, empty for a group without one.
std::string GroupKey(const GroupNameTable& groups, int g) {
    return NameKey(std::string(groups[g], strnlen(groups[g], kGroupNameSize - 1)));
}

// The key of the name a group without a name goes by.
std::string GroupLabel(int g) {
    return "group " + std::to_string(g + 1);
}

// Every name a header cell may have, with the field (record order) it names, in the order in
// which fields are given to cells that share a name.
std::vector<std::pair<std::string, int>> HeaderNames(const GroupNameTable& groups) {
    std::vector<std::pair<std::string, int>> names;
    const auto& fields = FieldNames();
    for (int f = 0; f < static_cast<int>(fields.size()); ++f)
        for (const char* name : fields[f]) names.emplace_back(NameKey(name), f);
    // A group without a name is "Group N" before any other group's name is; a named one is
    // also "Group N (name)", the way the export writes a name that would name another column.
    for (int g = 0; g < kGroupCount; ++g)
        if (GroupKey(groups, g).empty()) names.emplace_back(GroupLabel(g), kFieldGroup1 + g);
    for (int g = 0; g < kGroupCount; ++g)
        if (const std::string key = GroupKey(groups, g); !key.empty())
            names.emplace_back(key, kFieldGroup1 + g);
    for (int g = 0; g < kGroupCount; ++g)
        if (const std::string key = GroupKey(groups, g); !key.empty())
            names.emplace_back(GroupLabel(g) + " (" + key + ")", kFieldGroup1 + g);
    for (int g = 0; g < kGroupCount; ++g)
        if (!GroupKey(groups, g).empty()) names.emplace_back(GroupLabel(g), kFieldGroup1 + g);
    return names;
}

// The header names of the 22 columns as the export writes them (code page 437), each naming
// its own column: a group by its name, "Group N" when it has none, and "Group N (name)" when
// its name is another column's (a field's, an earlier group's, another group's "Group M").
std::vector<std::string> ExportColumnNames(const GroupNameTable& groups) {
    std::vector<std::string> names, keys;
    for (int f = 0; f < kFieldGroup1; ++f) {
        names.emplace_back(FieldNames()[f][0]);
        keys.push_back(NameKey(names.back()));
    }
    for (int g = 0; g < kGroupCount; ++g) {
        const std::string name(groups[g], strnlen(groups[g], kGroupNameSize - 1));
        const std::string key = GroupKey(groups, g);
        bool own = !key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end();
        for (int other = 0; other < kGroupCount; ++other)
            if (other != g && key == GroupLabel(other)) own = false;
        const size_t first = name.find_first_not_of(' ');
        if (own)
            names.push_back(name);
        else if (key.empty())
            names.push_back("Group " + std::to_string(g + 1));
        else
            names.push_back("Group " + std::to_string(g + 1) + " (" +
                            name.substr(first, name.find_last_not_of(' ') - first + 1) + ")");
        keys.push_back(NameKey(names.back()));
    }
    return names;
}

// Column of the header row → field (record order), -1 for a column not imported.
struct HeaderMatch {
    // Holds one entry for each header cell, so its size is also the number of columns that data
    // rows may fill.
    std::vector<int> field;
    int matched = 0;
};

// The field a header cell's key names among those not yet `taken` (noted taken now), -1 for
// none: a name shared by several fields goes to the first one left.
int HeaderFieldTake(const std::vector<std::pair<std::string, int>>& names,
                    bool (&taken)[kRecordFieldCount], const std::string& key) {
    for (const auto& [name, f] : names)
        if (!taken[f] && name == key) {
            taken[f] = true;
            return f;
        }
    return -1;
}

HeaderMatch HeaderRead(const std::string& text, size_t pos, char separator, bool utf8,
                       const GroupNameTable& groups) {
    const auto names = HeaderNames(groups);
    HeaderMatch match;
    bool taken[kRecordFieldCount] = {};
    RowScanner rows(text.data(), text.size(), pos, separator);
    rows.Row([&](int, const unsigned char* p, size_t n) {
        const int field = HeaderFieldTake(names, taken, HeaderKey(p, n, utf8));
        if (field >= 0) ++match.matched;
        match.field.push_back(field);
    });
    return match;
}

void Quoted(std::string& out, const char* value, size_t n) {
    const ExportTable& t = Exported();
    const bool quote = memchr(value, ',', n) || memchr(value, '"', n);
    if (quote) out += '"';
    for (size_t i = 0; i < n;) {
        // Printable ASCII is written as it is, a run at a time.
        size_t run = i;
        while (run < n && value[run] >= 0x20 && value[run] < 0x7F && value[run] != '"') ++run;
        out.append(value + i, run - i);
        if (run == n) break;
        const auto b = static_cast<unsigned char>(value[run]);
        if (b == '"') out += '"';
        out.append(t.text[b], t.length[b]);
        i = run + 1;
    }
    if (quote) out += '"';
}

// A cell as code page 437, the way a field would store it (at most 256 bytes of it), with the
// characters that cannot be kept counted into `result`.
std::string CellText(const unsigned char* p, size_t n, bool utf8, SpreadsheetResult& result) {
    std::string s(std::min<size_t>(n, 256), '\0');
    s.resize(CellStore(p, n, utf8, s.data(), s.size(), result));
    return s;
}

// A cell of a date column into the record's Day, Month and Year; a value that is no date is
// left out and counted.
void DateCellStore(const unsigned char* p, size_t n, bool utf8, DateOrder order, RecordDraft* r,
                   SpreadsheetResult& result) {
    SpreadsheetResult ignored;
    const std::string text = CellText(p, n, utf8, ignored);
    if (text.find_first_not_of(' ') == std::string::npos) return;
    DateParts date;
    if (DateParse(text, order, date))
        DateStore(date, r);
    else
        ++result.notDates;
}

// A header cell's text as the column dialog shows it: UTF-8, without its outer spaces.
std::string HeaderCellTitle(const unsigned char* p, size_t n, bool utf8) {
    SpreadsheetResult ignored;
    const std::string text = CellText(p, n, utf8, ignored);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return Cp437ToUtf8(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Guesses for the header's columns that no name made known, each a target not yet `taken`
// (the date's own target taken with any of its parts); returns how many were guessed.
int ColumnsGuess(std::vector<SheetColumn>& columns, const GroupNameTable& groups,
                 std::vector<bool>& taken) {
    for (FieldId f : {FieldId::Day, FieldId::Month, FieldId::Year})
        if (taken[static_cast<size_t>(f)]) taken[kColumnDate] = true;
    int guessed = 0;
    for (SheetColumn& c : columns) {
        if (c.known >= 0) continue;
        c.guess = ColumnGuess(c.header, groups, taken);
        if (c.guess == kColumnLeaveOut) continue;
        taken[static_cast<size_t>(c.guess)] = true;
        ++guessed;
    }
    return guessed;
}

// The columns of the header row read with `separator`: their texts, the fields the import
// knows them by and, for the others, the guesses; `named` is how many are known or guessed.
std::vector<SheetColumn> SheetColumns(const std::string& text, size_t pos, char separator,
                                      bool utf8, const GroupNameTable& groups, int& known,
                                      int& guessed) {
    const HeaderMatch match = HeaderRead(text, pos, separator, utf8, groups);
    std::vector<SheetColumn> columns;
    std::vector<bool> taken(kColumnDate + 1, false);
    RowScanner rows(text.data(), text.size(), pos, separator);
    rows.Row([&](int column, const unsigned char* p, size_t n) {
        SheetColumn& c = columns.emplace_back();
        c.header = HeaderCellTitle(p, n, utf8);
        c.known = match.field[static_cast<size_t>(column)];
        if (c.known >= 0) taken[static_cast<size_t>(c.known)] = true;
    });
    known = match.matched;
    guessed = ColumnsGuess(columns, groups, taken);
    return columns;
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ---- Reading a sheet in windows --------------------------------------------------------------
//
// The file is read a window at a time, so that memory is bounded by the records read, not by
// the file's size. Only what a cell can give a field is kept of it (see kCellKept); a row
// longer than a window is read cell by cell. Whether the text is UTF-8 is known only once
// every byte has been seen, so the rows are read with the likely encoding (UTF-8, unless a byte
// has already shown otherwise) and, in the rare file where that proves wrong, read again from
// the start with the other.

// Bytes of a cell that can matter: a cell is stored in at most 1024 bytes (a header's key),
// each taken from at most 4 bytes of the file, with a look-ahead of 4.
constexpr size_t kCellKept = 8 * 1024;
// Bytes read at a time; the rows of a window are read on several threads.
constexpr size_t kSheetWindow = size_t{8} << 20;
// The start of a file that must show a header row before the rest is read.
constexpr size_t kHeaderStart = 1024 * 1024;
// Columns that a sheet shown to the user may have: as many as spreadsheet programs hold.
constexpr size_t kSheetColumnsMax = 16384;

// The bytes of a sheet, from a file or from memory, read again from any offset.
class SheetSource {
  public:
    virtual ~SheetSource() = default;
    // Up to `n` bytes from the current offset: 0 at the end, -1 when the read failed.
    virtual ssize_t Read(char* out, size_t n) = 0;
    virtual bool Seek(uint64_t offset) = 0;
};

class FileSource : public SheetSource {
  public:
    explicit FileSource(int fd) : fd_(fd) {}
    ssize_t Read(char* out, size_t n) override {
        for (;;) {
            const ssize_t got = read(fd_, out, n);
            if (got < 0 && errno == EINTR) continue;
            return got;
        }
    }
    bool Seek(uint64_t offset) override {
        return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
    }

  private:
    int fd_;
};

class MemorySource : public SheetSource {
  public:
    MemorySource(const char* data, size_t size) : data_(data), size_(size) {}
    ssize_t Read(char* out, size_t n) override {
        const size_t take = std::min(n, size_ - at_);
        memcpy(out, data_ + at_, take);
        at_ += take;
        return static_cast<ssize_t>(take);
    }
    bool Seek(uint64_t offset) override {
        at_ = static_cast<size_t>(std::min<uint64_t>(offset, size_));
        return true;
    }

  private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

// A window on the source: the bytes from `Offset()` on, as many as have been read. Every byte
// is counted into `utf8` once, the first time it is read.
class SheetWindow {
  public:
    SheetWindow(SheetSource& source, size_t capacity)
        : source_(source), capacity_(std::max<size_t>(capacity, 16)), data_(new char[capacity_]) {}

    const unsigned char* Begin() const { return Bytes() + begin_; }
    const unsigned char* End() const { return Bytes() + size_; }
    bool AtEnd() const { return end_; }
    bool Failed() const { return failed_; }
    uint64_t Offset() const { return offset_ + begin_; }
    uint64_t OffsetOf(const unsigned char* p) const {
        return offset_ + static_cast<uint64_t>(p - Bytes());
    }
    Utf8Count utf8;

    // Lets go of the bytes before `p`.
    void Consume(const unsigned char* p) { begin_ = static_cast<size_t>(p - Bytes()); }

    // Makes the window begin at `offset`.
    bool SeekTo(uint64_t offset) {
        // The source reads on where the window ends.
        if (placed_ && offset >= offset_ && offset <= offset_ + size_) {
            begin_ = static_cast<size_t>(offset - offset_);
            return true;
        }
        if (!source_.Seek(offset)) return Fail();
        placed_ = true;
        offset_ = offset;
        begin_ = size_ = 0;
        end_ = false;
        return true;
    }

    // Reads on, keeping the bytes from Begin(): false at the end, when the window is full or
    // a read failed.
    bool More() {
        if (end_ || failed_) return false;
        if (begin_ > 0) {
            memmove(data_.get(), data_.get() + begin_, size_ - begin_);
            offset_ += begin_;
            size_ -= begin_;
            begin_ = 0;
        }
        if (size_ == capacity_) return false;
        const ssize_t n = source_.Read(data_.get() + size_, capacity_ - size_);
        if (n < 0) return Fail();
        if (n == 0) {
            end_ = true;
            return false;
        }
        const uint64_t from = offset_ + size_;
        size_ += static_cast<size_t>(n);
        // Only the bytes not counted before.
        if (offset_ + size_ > counted_) {
            const size_t skip = counted_ > from ? static_cast<size_t>(counted_ - from) : 0;
            utf8.Add(Bytes() + (from - offset_) + skip, static_cast<size_t>(n) - skip);
            counted_ = offset_ + size_;
        }
        return true;
    }

    // Reads until the window is full or the source ends; false when a read failed.
    bool Fill() {
        while (More()) {
        }
        return !failed_;
    }

  private:
    const unsigned char* Bytes() const {
        return reinterpret_cast<const unsigned char*>(data_.get());
    }
    bool Fail() {
        failed_ = true;
        return false;
    }

    SheetSource& source_;
    const size_t capacity_;
    std::unique_ptr<char[]> data_;
    uint64_t offset_ = 0; // of data_[0]
    size_t begin_ = 0, size_ = 0;
    uint64_t counted_ = 0; // bytes counted into utf8
    bool end_ = false, failed_ = false;
    bool placed_ = false; // the source has been sought to the window's end
};

// One row read cell by cell from pieces of any size, as RowScanner reads it whole; of each
// cell only its first kCellKept bytes are kept.
class CellStream {
  public:
    explicit CellStream(char separator)
        : sep_(static_cast<unsigned char>(separator)), stops_(separator) {}

    // Reads on from `p` (the row's first byte at the first call), calling cell(column, data,
    // size) for each cell that ends before `end` (or at it, when `last` says that nothing
    // follows). Returns where the row ended, past its line break, or null when it goes on.
    template <typename Cell>
    const unsigned char* Feed(const unsigned char* p, const unsigned char* end, bool last,
                              Cell cell) {
        for (;;) {
            switch (state_) {
            case State::Start:
                if (p == end) {
                    if (!last) return nullptr;
                    Emit(cell);
                    return end;
                }
                if (*p == '"') {
                    ++p;
                    state_ = State::Quoted;
                } else {
                    state_ = State::Plain;
                }
                break;
            case State::Plain:
            case State::Rest: {
                const unsigned char* q = p;
                while (q < end && !stops_.stop[*q]) ++q;
                Keep(p, q);
                p = q;
                if (p == end) {
                    if (!last) return nullptr;
                    Emit(cell);
                    return end;
                }
                Emit(cell);
                if (*p++ == sep_) {
                    state_ = State::Start;
                    break;
                }
                return p;
            }
            case State::Quoted: {
                const void* q = memchr(p, '"', static_cast<size_t>(end - p));
                if (!q) {
                    Keep(p, end);
                    if (!last) return nullptr;
                    Emit(cell);
                    return end;
                }
                Keep(p, static_cast<const unsigned char*>(q));
                p = static_cast<const unsigned char*>(q) + 1;
                state_ = State::QuoteSeen;
                break;
            }
            case State::QuoteSeen:
                if (p == end) {
                    if (!last) return nullptr;
                    Emit(cell);
                    return end;
                }
                if (*p == '"') {
                    Keep(p, p + 1);
                    ++p;
                    state_ = State::Quoted;
                } else {
                    state_ = State::Rest;
                }
                break;
            }
        }
    }

  private:
    enum class State { Start, Plain, Quoted, QuoteSeen, Rest };
    void Keep(const unsigned char* from, const unsigned char* to) {
        const size_t room = kCellKept - cell_.size();
        cell_.append(reinterpret_cast<const char*>(from),
                     std::min(room, static_cast<size_t>(to - from)));
    }
    template <typename Cell>
    void Emit(Cell& cell) {
        cell(column_++, reinterpret_cast<const unsigned char*>(cell_.data()), cell_.size());
        cell_.clear();
        state_ = State::Start;
    }

    const unsigned char sep_;
    Stops stops_;
    State state_ = State::Start;
    int column_ = 0;
    std::string cell_;
};

// Where the row that begins at `p` ends, past its line break, as RowScanner reads it; null
// when it does not end before `end`.
const unsigned char* RowEnd(const unsigned char* p, const unsigned char* end, const Stops& stops,
                            unsigned char sep) {
    for (;;) {
        if (p < end && *p == '"') {
            ++p;
            for (;;) {
                const void* q = memchr(p, '"', static_cast<size_t>(end - p));
                if (!q) return nullptr;
                p = static_cast<const unsigned char*>(q) + 1;
                if (p == end) return nullptr; // a doubled quote may follow
                if (*p != '"') break;
                ++p;
            }
        }
        while (p < end && !stops.stop[*p]) ++p;
        if (p == end) return nullptr;
        if (*p++ != sep) return p;
    }
}

// Walks the rows of the window from its offset on: complete rows in ranges, rows(begin, end,
// last) where `last` says the range ends the file, and a row longer than the window cell by
// cell, long(cell) for each cell and longEnd() after it. False when a read failed.
template <typename Rows, typename LongCell, typename LongEnd>
bool RowsWalk(SheetWindow& window, char separator, Rows rows, LongCell longCell, LongEnd longEnd,
              const std::function<bool()>& stop = {}) {
    const Stops stops(separator);
    const auto sep = static_cast<unsigned char>(separator);
    for (;;) {
        if (stop && stop()) return true;
        const unsigned char* p = window.Begin();
        const unsigned char* const end = window.End();
        while (p < end && (*p == '\r' || *p == '\n')) ++p;
        window.Consume(p);
        if (p == end) {
            if (window.AtEnd()) return true;
            if (!window.More() && window.Failed()) return false;
            continue;
        }
        // The complete rows: up to the last line break when no quote can hide one, else
        // as far as they can be followed.
        const unsigned char* done = nullptr;
        if (window.AtEnd()) {
            done = end;
        } else if (!memchr(p, '"', static_cast<size_t>(end - p))) {
            const unsigned char* q = end;
            while (q > p && q[-1] != '\n' && q[-1] != '\r') --q;
            if (q > p) done = q;
        } else {
            for (const unsigned char* q = p; q;) {
                done = q;
                while (q < end && (*q == '\r' || *q == '\n')) ++q;
                if (q == end) break;
                q = RowEnd(q, end, stops, sep);
            }
            if (done == p) done = nullptr;
        }
        if (done) {
            rows(p, done, window.AtEnd());
            window.Consume(done);
            continue;
        }
        // No row ends in the window: read more, or, when it is full, read the row cell by
        // cell.
        if (window.More()) continue;
        if (window.Failed()) return false;
        if (window.AtEnd()) continue;
        CellStream row(separator);
        for (;;) {
            const unsigned char* at =
                row.Feed(window.Begin(), window.End(), window.AtEnd(), longCell);
            if (at) {
                window.Consume(at);
                break;
            }
            window.Consume(window.End());
            if (!window.More() && window.Failed()) return false;
        }
        longEnd();
    }
}

// What the header row read with one separator tells.
struct HeaderScan {
    HeaderMatch match;              // its field for each column, up to the last column matched
    size_t columns = 0;             // cells of the row
    std::vector<SheetColumn> sheet; // for a sheet: its columns, at most kSheetColumnsMax
    int known = 0, guessed = 0;
    uint64_t end = 0; // past the row
};

// Reads the header row at `pos` cell by cell with `separator`; `sheet` also gives its
// columns as SheetColumns does. False when a read failed.
bool HeaderScanRead(SheetWindow& window, uint64_t pos, char separator, bool utf8,
                    const GroupNameTable& groups, bool sheet, HeaderScan& out) {
    const auto names = HeaderNames(groups);
    bool taken[kRecordFieldCount] = {};
    std::vector<bool> targets(kColumnDate + 1, false);
    auto cell = [&](int column, const unsigned char* p, size_t n) {
        const int field = HeaderFieldTake(names, taken, HeaderKey(p, n, utf8));
        if (field >= 0) {
            ++out.match.matched;
            out.match.field.resize(static_cast<size_t>(column) + 1, -1);
            out.match.field[static_cast<size_t>(column)] = field;
        }
        ++out.columns;
        if (!sheet || out.sheet.size() >= kSheetColumnsMax) return;
        SheetColumn& c = out.sheet.emplace_back();
        c.header = HeaderCellTitle(p, n, utf8);
        c.known = field;
        if (field >= 0) {
            targets[static_cast<size_t>(field)] = true;
            ++out.known;
        }
    };
    if (!window.SeekTo(pos)) return false;
    CellStream row(separator);
    for (;;) {
        if (window.Begin() == window.End() && !window.AtEnd()) {
            if (!window.More() && window.Failed()) return false;
            continue;
        }
        const unsigned char* at = row.Feed(window.Begin(), window.End(), window.AtEnd(), cell);
        if (at) {
            out.end = window.OffsetOf(at);
            break;
        }
        window.Consume(window.End());
        if (!window.More() && window.Failed()) return false;
    }
    if (!sheet) return true;
    out.guessed += ColumnsGuess(out.sheet, groups, targets);
    return true;
}

// What reading a sheet is to do, and what it gave.
struct SheetJob {
    size_t window = kSheetWindow;
    std::optional<bool> utf8;                   // the encoding when known, else found out
    bool startCheck = false;                    // the first mebibyte must show a header
    const SpreadsheetPlan* plan = nullptr;      // the columns as planned
    const SpreadsheetColumnsAsk* ask = nullptr; // the sheet asked about, then read
    bool sheetOnly = false;                     // only the sheet

    enum class Status { Ok, NoHeader, Declined, Failed, OutOfMemory };
    Status status = Status::Ok;
    SpreadsheetSheet sheet;
    SpreadsheetResult result;
};

// The first mebibyte of a file may begin with a header row, as SpreadsheetReader's
// HeaderPossible tells.
bool HeaderPossibleIn(const std::string& text, const GroupNameTable& groups) {
    size_t pos = text.compare(0, 3, kBom) == 0 ? 3 : 0;
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    if (pos == text.size()) return false;
    for (const bool encoding : {true, false})
        for (const char candidate : {',', ';', '\t'}) {
            int known = 0, guessed = 0;
            SheetColumns(text, pos, candidate, encoding, groups, known, guessed);
            if (known + guessed > 0) return true;
        }
    return false;
}

// Stores one cell of a row into the draft `r` as the columns `field` say.
struct CellPlace {
    const std::vector<int>* field;
    const std::vector<DateOrder>* order; // for date columns
    bool utf8, ownExport;
    char separator;

    void Store(int column, const unsigned char* p, size_t n, RecordDraft* r,
               SpreadsheetResult& result) const {
        if (static_cast<size_t>(column) >= field->size()) return;
        const int f = (*field)[static_cast<size_t>(column)];
        if (f < 0) return;
        if (f == kColumnDate) {
            DateCellStore(p, n, utf8, (*order)[static_cast<size_t>(column)], r, result);
            return;
        }
        char text[512];
        const size_t room = static_cast<size_t>(RecordFieldWidth(f) - 1);
        if ((f == kFieldCost || f == kFieldValue) && !ownExport && !PlainNumber(p, n))
            if (const std::optional<std::string> amount = CellAmount(p, n, utf8, separator)) {
                const size_t length = std::min(amount->size(), room);
                if (length < amount->size()) ++result.cut;
                memcpy(text, amount->data(), length);
                text[length] = '\0';
                DraftFieldSet(r, f, text);
                ++result.amounts;
                return;
            }
        text[CellStore(p, n, utf8, text, room, result)] = '\0';
        DraftFieldSet(r, f, text);
    }

    // A cell that SpreadsheetAmount keeps as it is, told without decoding it: digits, with
    // a decimal point inside them where a "." can be nothing else.
    bool PlainNumber(const unsigned char* p, size_t n) const {
        if (n == 0 || n > 24) return false;
        size_t points = 0;
        for (size_t i = 0; i < n; ++i)
            if (p[i] == '.')
                ++points;
            else if (p[i] < '0' || p[i] > '9')
                return false;
        if (points == 0) return true;
        return points == 1 && separator != ';' && p[0] != '.' && p[n - 1] != '.';
    }
};

SpreadsheetResult& operator+=(SpreadsheetResult& a, const SpreadsheetResult& b) {
    a.cut += b.cut;
    a.replaced += b.replaced;
    a.notDates += b.notDates;
    a.amounts += b.amounts;
    return a;
}

// The records a sheet's rows give, read on several threads a window at a time.
class SheetRecords {
  public:
    SheetRecords() = default;
    SheetRecords(const SheetRecords&) = delete;
    SheetRecords& operator=(const SheetRecords&) = delete;
    ~SheetRecords() { Free(); }
    void Free() {
        RecordsFree(records.data(), records.size());
        records.clear();
    }
    std::vector<InventoryRecord*> records;
    SpreadsheetResult result;

    // The complete rows of [p, end): false without memory for their records.
    bool Rows(const unsigned char* p, const unsigned char* end, const CellPlace& place,
              char separator) {
        constexpr size_t kChunkBytes = 512 * 1024;
        const Stops stops(separator);
        const auto sep = static_cast<unsigned char>(separator);
        const bool quotes = memchr(p, '"', static_cast<size_t>(end - p)) != nullptr;
        // Where the chunks start: at row starts, about kChunkBytes apart.
        starts_.assign(1, p);
        if (quotes) {
            const unsigned char* q = p;
            while (q && q < end) {
                if (static_cast<size_t>(q - starts_.back()) >= kChunkBytes) starts_.push_back(q);
                while (q < end && (*q == '\r' || *q == '\n')) ++q;
                if (q < end) q = RowEnd(q, end, stops, sep);
            }
        } else {
            for (const unsigned char* q = p + kChunkBytes; q < end; q += kChunkBytes) {
                const unsigned char* at = q;
                while (at < end && *at != '\n' && *at != '\r') ++at;
                if (at >= end) break;
                if (at + 1 > starts_.back()) starts_.push_back(at + 1);
                q = at + 1;
            }
        }
        const size_t chunks = starts_.size();
        starts_.push_back(end);
        counts_.assign(chunks, 0);
        ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
            const unsigned char* q = starts_[c];
            const unsigned char* const stop = starts_[c + 1];
            size_t n = 0;
            for (;;) {
                while (q < stop && (*q == '\r' || *q == '\n')) ++q;
                if (q >= stop) break;
                ++n;
                q = RowEnd(q, stop, stops, sep);
                if (!q) break; // the file's last row, without a line break
            }
            counts_[c] = n;
        });
        size_t total = 0;
        for (size_t n : counts_) total += n;
        if (total == 0) return true;
        const size_t base = records.size();
        RecordBatch* batch = RecordBatch::New(total);
        if (!batch) return false;
        try {
            records.resize(base + total);
        } catch (const std::bad_alloc&) {
            batch->Unused(0);
            return false;
        }
        for (size_t i = 0; i < total; ++i) records[base + i] = batch->Record(i);
        std::vector<SpreadsheetResult> results(chunks);
        std::vector<size_t> before(chunks, base);
        for (size_t c = 1; c < chunks; ++c) before[c] = before[c - 1] + counts_[c - 1];
        std::vector<char> failed(chunks, 0);
        ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
            const auto* text = reinterpret_cast<const char*>(starts_[c]);
            RowScanner rows(text, static_cast<size_t>(starts_[c + 1] - starts_[c]), 0, separator);
            InventoryRecord* const* r = records.data() + before[c];
            RecordBatch::Writer writer(*batch);
            RecordDraft d;
            for (size_t i = 0; i < counts_[c] && rows.SkipEmptyLines(); ++i) {
                DraftClear(&d);
                rows.Row([&](int column, const unsigned char* cell, size_t n) {
                    place.Store(column, cell, n, &d, results[c]);
                });
                if (!writer.Put(r[i], d)) {
                    failed[c] = 1;
                    return;
                }
            }
        });
        for (const SpreadsheetResult& r : results) result += r;
        // Without memory for some record's fields, the import fails as a whole: the records
        // go, the batch with them.
        return std::find(failed.begin(), failed.end(), 1) == failed.end();
    }

    // A row longer than a window, a cell at a time.
    bool LongCell(int column, const unsigned char* p, size_t n, const CellPlace& place) {
        if (column == 0) {
            InventoryRecord* r = RecordAlloc();
            if (!r) return false;
            try {
                records.push_back(r);
            } catch (const std::bad_alloc&) {
                RecordFree(r);
                return false;
            }
            DraftClear(&long_);
        }
        place.Store(column, p, n, &long_, result);
        return RecordAssign(records.back(), long_);
    }

  private:
    std::vector<const unsigned char*> starts_;
    std::vector<size_t> counts_;
    RecordDraft long_; // the fields of a row read a cell at a time
};

InventoryRecord* Stopped(SheetJob& job, SheetJob::Status status) {
    job.status = status;
    return nullptr;
}

// Reads the sheet from `source` as `job` says; the records, linked in the order of `keys`,
// when the status is Ok and the job is not sheetOnly.
InventoryRecord* SheetRead(SheetSource& source, const GroupNameTable& groups,
                           const SortKeyOrder& keys, SheetJob& job) {
    using Status = SheetJob::Status;
    job.result = SpreadsheetResult{};
    job.status = Status::Ok;
    if (job.startCheck) {
        // The start that must show a header row before the rest is read.
        std::string start(kHeaderStart, '\0');
        size_t got = 0;
        if (!source.Seek(0)) return Stopped(job, Status::Failed);
        while (got < start.size()) {
            const ssize_t n = source.Read(start.data() + got, start.size() - got);
            if (n < 0) return Stopped(job, Status::Failed);
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        if (got == start.size() && !HeaderPossibleIn(start, groups))
            return Stopped(job, Status::NoHeader);
    }
    std::optional<bool> known = job.utf8;
    for (;;) {
        SheetWindow window(source, job.window);
        if (!window.SeekTo(0) || !window.Fill()) return Stopped(job, Status::Failed);
        // The header row starts after the mark and any empty lines.
        const unsigned char* p = window.Begin();
        const bool bom = window.End() - p >= 3 && memcmp(p, kBom, 3) == 0;
        if (bom) window.Consume(p + 3);
        for (;;) {
            p = window.Begin();
            while (p < window.End() && (*p == '\r' || *p == '\n')) ++p;
            window.Consume(p);
            if (p < window.End()) break;
            if (!window.More()) {
                if (window.Failed()) return Stopped(job, Status::Failed);
                return Stopped(job, Status::NoHeader);
            }
        }
        const uint64_t pos = window.Offset();
        // Without the mark, one malformed byte makes it Windows-1252 for certain.
        const bool utf8 = known ? *known : bom || window.utf8.valid;
        const bool certain = known || (!bom && !utf8);
        auto wrong = [&] { return !certain && !bom && !window.utf8.valid; };
        const bool asSheet = job.ask || job.sheetOnly;

        // The header row, with each separator, and the one that names the most columns.
        char separator = ',';
        HeaderScan header;
        if (job.plan) {
            separator = job.plan->separator;
            if (!HeaderScanRead(window, pos, separator, utf8, groups, false, header))
                return Stopped(job, Status::Failed);
        } else {
            HeaderScan best;
            for (const char candidate : {',', ';', '\t'}) {
                HeaderScan scan;
                if (!HeaderScanRead(window, pos, candidate, utf8, groups, asSheet, scan))
                    return Stopped(job, Status::Failed);
                const bool better =
                    asSheet ? scan.known > best.known ||
                                  (scan.known == best.known && scan.guessed > best.guessed)
                            : scan.match.matched > best.match.matched;
                if (better) {
                    best = std::move(scan);
                    separator = candidate;
                }
            }
            header = std::move(best);
            if (asSheet ? header.known + header.guessed == 0 : header.match.matched == 0) {
                if (certain) return Stopped(job, Status::NoHeader);
                // The encoding is known only at the end, and the other may name a column.
                do window.Consume(window.End());
                while (window.More());
                if (window.Failed()) return Stopped(job, Status::Failed);
                if (window.utf8.Utf8(bom) == utf8) return Stopped(job, Status::NoHeader);
                known = !utf8;
                continue;
            }
        }

        std::vector<int> field = job.plan ? job.plan->target : header.match.field;
        std::vector<DateOrder> order = job.plan ? job.plan->order : std::vector<DateOrder>{};
        SpreadsheetPlan asked;
        if (asSheet) {
            SpreadsheetSheet& sheet = job.sheet;
            sheet = SpreadsheetSheet{};
            sheet.header = true;
            sheet.separator = separator;
            sheet.columns = std::move(header.sheet);
            // The values: a few of each unknown column to show, and every one for the
            // order of its dates.
            const bool unknown = std::any_of(sheet.columns.begin(), sheet.columns.end(),
                                             [](const SheetColumn& c) { return c.known < 0; });
            if (unknown) {
                constexpr size_t kSamples = 3;
                const size_t count = sheet.columns.size();
                auto cell = [&](int column, const unsigned char* q, size_t n) {
                    if (static_cast<size_t>(column) >= count) return;
                    SheetColumn& c = sheet.columns[static_cast<size_t>(column)];
                    if (c.known >= 0) return;
                    SpreadsheetResult ignored;
                    const std::string text = CellText(q, n, utf8, ignored);
                    const size_t first = text.find_first_not_of(' ');
                    if (first == std::string::npos) return;
                    c.hasValues = true;
                    const std::string value =
                        text.substr(first, text.find_last_not_of(' ') - first + 1);
                    if (c.samples.size() < kSamples) c.samples.push_back(Cp437ToUtf8(value));
                    DateEvidenceAdd(c.dates, value);
                };
                if (!window.SeekTo(header.end) ||
                    !RowsWalk(
                        window, separator,
                        [&](const unsigned char* q, const unsigned char* end, bool) {
                            RowScanner rows(reinterpret_cast<const char*>(q),
                                            static_cast<size_t>(end - q), 0, separator);
                            while (rows.SkipEmptyLines()) rows.Row(cell);
                        },
                        cell, [] {}, wrong))
                    return Stopped(job, Status::Failed);
                if (wrong() || (!certain && window.utf8.Utf8(bom) != utf8)) {
                    known = !utf8;
                    continue;
                }
            }
            if (job.sheetOnly) return nullptr;
            SpreadsheetMapping mapping = SpreadsheetMappingGuessed(sheet);
            if (sheet.Asks() && !(*job.ask)(sheet, mapping)) return Stopped(job, Status::Declined);
            asked = SpreadsheetPlanOf(sheet, mapping);
            field = asked.target;
            order = asked.order;
        }

        // The export's own file keeps its amounts as the records held them ("1,200.00" typed
        // in the Add dialog), so that an export imported again gives back every record.
        bool ownExport = false;
        if (bom && separator == ',' && field.size() == kRecordFieldCount &&
            (job.plan || asSheet || header.columns == kRecordFieldCount)) {
            ownExport = true;
            for (int f = 0; f < kRecordFieldCount; ++f)
                if (field[static_cast<size_t>(f)] != f) ownExport = false;
            std::string names;
            for (int f = 0; f < kFieldGroup1; ++f) names += FieldNames()[f][0] + std::string(",");
            if (ownExport) {
                if (!window.SeekTo(pos)) return Stopped(job, Status::Failed);
                while (static_cast<size_t>(window.End() - window.Begin()) < names.size() &&
                       window.More()) {
                }
                const size_t have = static_cast<size_t>(window.End() - window.Begin());
                ownExport =
                    have >= names.size() && memcmp(window.Begin(), names.data(), names.size()) == 0;
            }
        }

        const CellPlace place{&field, &order, utf8, ownExport, separator};
        SheetRecords records;
        bool memory = true;
        if (!window.SeekTo(header.end) ||
            !RowsWalk(
                window, separator,
                [&](const unsigned char* q, const unsigned char* end, bool) {
                    if (memory && !wrong()) memory = records.Rows(q, end, place, separator);
                },
                [&](int column, const unsigned char* q, size_t n) {
                    if (memory) memory = records.LongCell(column, q, n, place);
                },
                [] {}, [&] { return !memory || wrong(); }))
            return Stopped(job, Status::Failed);
        if (!memory) return Stopped(job, Status::OutOfMemory);
        if (wrong() || (!certain && window.utf8.Utf8(bom) != utf8)) {
            known = !utf8;
            continue;
        }
        job.result = records.result;
        job.result.records = records.records.size();
        InventoryRecord* first = ListBuild(records.records, keys);
        records.records.clear();
        return first;
    }
}

} // namespace

std::optional<std::string> SpreadsheetAmount(std::string_view utf8, char separator) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    return CellAmount(p, utf8.size(), true, separator);
}

std::string SpreadsheetColumnName(int index, const GroupNameTable& groups) {
    if (index < kFieldGroup1) return FieldNames()[index][0];
    return Cp437ToUtf8(ExportColumnNames(groups)[static_cast<size_t>(index)]);
}

std::string SpreadsheetHeader(const GroupNameTable& groups) {
    std::string out;
    for (int f = 0; f < kRecordFieldCount; ++f) {
        if (f) out += ',';
        const std::string name = SpreadsheetColumnName(f, groups);
        const bool quote = name.find_first_of(",\"") != std::string::npos;
        if (quote) out += '"';
        // The name is already UTF-8 here. Quoted would translate each byte from code page 437 a
        // second time, so the quoting is done separately.
        for (char c : name) {
            if (c == '"') out += '"';
            out += c;
        }
        if (quote) out += '"';
    }
    out += "\r\n";
    return out;
}

void SpreadsheetRowAppend(std::string& out, const InventoryRecord* r) {
    RecordTexts t;
    RecordTextsOf(r, t);
    for (int f = 0; f < kRecordFieldCount; ++f) {
        if (f) out += ',';
        Quoted(out, t.text[f], t.length[f]);
    }
    out += "\r\n";
}

bool SpreadsheetWrite(int fd, InventoryRecord* anchor, const GroupView& view,
                      const GroupNameTable& groups) {
    return RecordsWrite(
        fd, anchor, view, kBom + SpreadsheetHeader(groups),
        [](const InventoryRecord* r, std::string& out) { SpreadsheetRowAppend(out, r); });
}

// Copies both tables, so the reader does not depend on the caller's arrays afterwards.
SpreadsheetReader::SpreadsheetReader(const GroupNameTable& groups, const SortKeyOrder& keys) {
    memcpy(groups_, groups, sizeof groups_);
    memcpy(sortKeys_, keys, sizeof sortKeys_);
}

SpreadsheetReader::~SpreadsheetReader() = default;

void SpreadsheetReader::Reserve(size_t size) {
    text_.reserve(size);
}

void SpreadsheetReader::Feed(const char* data, size_t size) {
    text_.append(data, size);
    utf8Count_.Add(reinterpret_cast<const unsigned char*>(data), size);
}

bool SpreadsheetReader::Start(size_t& pos, bool& utf8) const {
    pos = 0;
    const bool bom = text_.compare(0, 3, kBom) == 0;
    if (bom) pos = 3;
    utf8 = utf8Count_.Utf8(bom);
    RowScanner probe(text_.data(), text_.size(), pos, ',');
    if (!probe.SkipEmptyLines()) return false;
    while (pos < text_.size() && (text_[pos] == '\r' || text_[pos] == '\n')) ++pos;
    return true;
}

namespace {

// The job's outcome as SpreadsheetResult tells it.
void StatusTell(const SheetJob& job, SpreadsheetResult& result) {
    result = job.result;
    if (job.status == SheetJob::Status::NoHeader)
        result.status = SpreadsheetResult::Status::NoHeader;
    if (job.status == SheetJob::Status::OutOfMemory || job.status == SheetJob::Status::Failed)
        result.status = SpreadsheetResult::Status::OutOfMemory;
}

} // namespace

InventoryRecord* SpreadsheetReader::Finish(SpreadsheetResult& result, const SpreadsheetPlan* plan) {
    SheetJob job;
    // A text in memory needs a window no larger than itself.
    job.window = window_ ? window_ : std::min(job.window, text_.size() + 16);
    size_t pos = 0;
    bool utf8 = true;
    Start(pos, utf8);
    job.utf8 = utf8;
    job.plan = plan;
    MemorySource source(text_.data(), text_.size());
    InventoryRecord* first = SheetRead(source, groups_, sortKeys_, job);
    StatusTell(job, result);
    text_.clear();
    text_.shrink_to_fit();
    return first;
}

bool SpreadsheetReader::HeaderPossible() const {
    size_t pos = 0;
    bool utf8 = true;
    if (!Start(pos, utf8)) return false;
    for (const bool encoding : {true, false})
        for (const char candidate : {',', ';', '\t'}) {
            int known = 0, guessed = 0;
            SheetColumns(text_, pos, candidate, encoding, groups_, known, guessed);
            if (known + guessed > 0) return true;
        }
    return false;
}

SpreadsheetSheet SpreadsheetReader::Sheet() const {
    SheetJob job;
    // A text in memory needs a window no larger than itself.
    job.window = window_ ? window_ : std::min(job.window, text_.size() + 16);
    size_t pos = 0;
    bool utf8 = true;
    Start(pos, utf8);
    job.utf8 = utf8;
    job.sheetOnly = true;
    MemorySource source(text_.data(), text_.size());
    SheetRead(source, groups_, sortKeys_, job);
    return job.status == SheetJob::Status::Ok ? job.sheet : SpreadsheetSheet{};
}

InventoryRecord* SpreadsheetParse(const char* data, size_t size, const GroupNameTable& groups,
                                  const SortKeyOrder& keys, SpreadsheetResult& result,
                                  size_t window) {
    SpreadsheetReader reader(groups, keys);
    reader.WindowSet(window);
    reader.Feed(data, size);
    return reader.Finish(result);
}

bool SpreadsheetFeed(int fd, SpreadsheetReader& reader) {
    // The start that must show a header row before the rest is read.
    constexpr size_t kHeaderStart = 1024 * 1024;
    static char block[64 * 1024];
    size_t fed = 0;
    bool checked = false;
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        reader.Feed(block, static_cast<size_t>(n));
        fed += static_cast<size_t>(n);
        if (!checked && fed >= kHeaderStart) {
            checked = true;
            if (!reader.HeaderPossible()) return true;
            struct stat st;
            if (fstat(fd, &st) == 0 && st.st_size > 0)
                reader.Reserve(static_cast<size_t>(st.st_size));
        }
    }
}

InventoryRecord* SpreadsheetRead(int fd, const GroupNameTable& groups, const SortKeyOrder& keys,
                                 SpreadsheetResult& result, bool& complete) {
    SheetJob job;
    job.startCheck = true;
    FileSource source(fd);
    InventoryRecord* first = nullptr;
    try {
        first = SheetRead(source, groups, keys, job);
    } catch (const std::bad_alloc&) {
        job.status = SheetJob::Status::OutOfMemory;
    }
    StatusTell(job, result);
    complete =
        job.status != SheetJob::Status::Failed && job.status != SheetJob::Status::OutOfMemory;
    return first;
}

std::string SpreadsheetImportSummary(const SpreadsheetResult& result) {
    std::string text = Plural(result.records, "record was read.", "records were read.");
    if (result.cut > 0)
        text += " " + Plural(result.cut, "value was longer than its field and was cut.",
                             "values were longer than their fields and were cut.");
    if (result.replaced > 0)
        text += " " + Plural(result.replaced,
                             "character could not be kept and became \"?\" or a space.",
                             "characters could not be kept and became \"?\" or a space.");
    if (result.notDates > 0)
        text += " " + Plural(result.notDates, "value was not a date and was left out.",
                             "values were not dates and were left out.");
    if (result.amounts > 0)
        text += " " + Plural(result.amounts,
                             "amount was rewritten as a plain number with a decimal point.",
                             "amounts were rewritten as plain numbers with a decimal point.");
    return text;
}

std::string SpreadsheetNoHeaderMessage() {
    // The loop stops before the groups, so the empty table only fills the parameter. The names
    // listed are the ones the export writes.
    GroupNameTable none{};
    std::string names;
    for (int f = 0; f < kFieldGroup1; ++f) {
        if (f) names += ", ";
        names += SpreadsheetColumnName(f, none);
    }
    return "This file cannot be imported: its first line does not name any field. A "
           "spreadsheet file needs a header row that names its columns, such as " +
           names + ", or the name of a group.";
}

namespace {

// Reads the open file `fd` (and closes it), asking where the columns go as
// SpreadsheetFileRead says; `declined` tells that the question was declined.
InventoryRecord* SpreadsheetAskedRead(int fd, const GroupNameTable& groups,
                                      const SortKeyOrder& keys, const SpreadsheetColumnsAsk& ask,
                                      SpreadsheetResult& result, bool& complete, bool& declined) {
    SheetJob job;
    job.startCheck = true;
    job.ask = &ask;
    FileSource source(fd);
    InventoryRecord* first = nullptr;
    try {
        first = SheetRead(source, groups, keys, job);
    } catch (const std::bad_alloc&) {
        job.status = SheetJob::Status::OutOfMemory;
    }
    close(fd);
    StatusTell(job, result);
    complete =
        job.status != SheetJob::Status::Failed && job.status != SheetJob::Status::OutOfMemory;
    declined = job.status == SheetJob::Status::Declined;
    return first;
}

} // namespace

ImportFileResult SpreadsheetFileRead(const std::string& path, const GroupNameTable& groups,
                                     const SortKeyOrder& keys, const SpreadsheetColumnsAsk& ask) {
    ImportFileResult out;
    const int fd = DatabaseOpen(path);
    if (fd < 0) {
        out.messages.push_back(WarningText("Could not open file for Import"));
        return out;
    }
    SpreadsheetResult result;
    bool complete = true;
    bool declined = false;
    InventoryRecord* first = nullptr;
    if (ask) {
        first = SpreadsheetAskedRead(fd, groups, keys, ask, result, complete, declined);
    } else {
        first = SpreadsheetRead(fd, groups, keys, result, complete);
        close(fd);
    }
    if (declined) return out;
    if (!complete) {
        ListFreeAll(first);
        out.messages.push_back(WarningText("Could not read file for Import; nothing was imported"));
        return out;
    }
    if (result.status == SpreadsheetResult::Status::NoHeader) {
        out.messages.push_back(WarningText(SpreadsheetNoHeaderMessage()));
        return out;
    }
    out.read = true;
    out.first = first;
    out.messages.push_back(InfoText(SpreadsheetImportSummary(result)));
    return out;
}

std::string SpreadsheetFileNamed(std::string chosen) {
    const bool named = !chosen.empty() && chosen.back() != '/';
    if (named && FileNameDot(chosen) == std::string::npos) chosen += ".csv";
    return chosen;
}

UserMessages SpreadsheetFileWrite(const std::string& path, InventoryRecord* anchor,
                                  const GroupView& view, const GroupNameTable& groups) {
    return ExportSaveMessages(
        FileReplace(path, [&](int fd) { return SpreadsheetWrite(fd, anchor, view, groups); }),
        path);
}
