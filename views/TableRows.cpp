/*
 * Turns records into fixed-width text lines in two steps that must run in this order: measuring
 * every record of the list to set the cell widths, then formatting one record under the finished
 * layout. TableShownBuild does the measuring and gathers the viewed group's records in the same
 * pass, on several threads when the list is long. It holds only record pointers, so TableShownText
 * formats a row when it is asked for, while TableRowsBuild formats them all at once. Cells and
 * measures are parallel arrays: index i means the same column in both.
 */
#include "views/TableRows.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"
#include "settings/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int kFieldDay = static_cast<int>(FieldId::Day);
constexpr int kFieldMonth = static_cast<int>(FieldId::Month);
constexpr int kFieldYear = static_cast<int>(FieldId::Year);
// Dates are not measured. A shorter one is padded to this width; a longer one would push the later
// cells of its row to the right.
constexpr int kDateCellWidth = 13;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double AmountRead(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    // std::from_chars accepts no plus sign, so the sign is taken off here and applied at the end:
    // "+5" reads as 5 and "-2.5" as -2.5. A second sign fails the digit test below and gives 0.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Only a plain decimal number counts: no "inf", "nan" or hexadecimal forms.
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return 0.0;
    const char* end = p + strlen(p);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
    // On a range error from_chars leaves `value` untouched but still moves `ptr` past the number,
    // which bounds the search for the exponent. "1e400" becomes infinity and "1e-400" becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the sign of the exponent tells which.
        const char* e = std::find_if(p, ptr, [](char c) { return c == 'e' || c == 'E'; });
        value = (e != ptr && e[1] == '-') ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// Pads on the left only: 12.5 with width 7 and precision 2 becomes "12.50" after two spaces. The
// largest double has 309 integer digits, so the buffer still has room for a sign, the point and 89
// decimals.
void AmountAppend(std::string& out, double value, int width, int precision) {
    char buffer[400];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (ec != std::errc()) ptr = buffer; // cannot happen for field-sized amounts
    const auto length = static_cast<int>(ptr - buffer);
    if (length < width) out.append(static_cast<size_t>(width - length), ' ');
    out.append(buffer, ptr);
}

namespace {

// The widest text of a cell's field, or for amounts the widest integer part I and fraction F.
struct Measure {
    size_t longest = 0, integer = 0, fraction = 0;
};

// DisplaySequence holds a 1-based position for each column, not a list of columns: the values 2,
// 0, 1 show the third column first, then the first, and leave the second out. Columns that share a
// position all appear, in column order. Widths stay 0 until LayoutWidths runs.
TableLayout LayoutCells(const Settings& s) {
    TableLayout layout;
    for (int position = 1; position <= kDisplaySequenceMax; ++position)
        for (int c = 0; c < kColumnIdCount; ++c)
            if (s.DisplaySequence[c] == position) {
                const auto column = static_cast<ColumnId>(c);
                TableCell::Kind kind = TableCell::Text;
                if (column == ColumnId::Cost || column == ColumnId::Value)
                    kind = TableCell::Amount;
                else if (column == ColumnId::Date)
                    kind = TableCell::Date;
                layout.cells.push_back({kind, ColumnField(c), 0, 0});
            }
    return layout;
}

// Measures only ever grow, so the records may come in any order, and measures taken separately can
// be joined by taking the larger of each pair.
void MeasureRecord(const InventoryRecord* r, const TableLayout& layout,
                   std::vector<Measure>& measures) {
    RecordTexts t;
    RecordTextsOf(r, t);
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        const TableCell& cell = layout.cells[i];
        if (cell.kind == TableCell::Date) continue;
        Measure& m = measures[i];
        const char* text = t.text[cell.field];
        const size_t length = t.length[cell.field];
        if (cell.kind == TableCell::Text) {
            m.longest = std::max(m.longest, length);
            continue;
        }
        // Splits at the first point: "1250.75" has an integer part of 4 and a fraction of 2. A
        // text without a point counts whole as integer part, and a minus sign counts as one of its
        // characters.
        const void* dot = memchr(text, '.', length);
        const size_t p = dot ? static_cast<size_t>(static_cast<const char*>(dot) - text) : 0;
        if (p > 0) {
            m.integer = std::max(m.integer, p);
            m.fraction = std::max(m.fraction, length - p - 1);
        } else {
            m.integer = std::max(m.integer, length);
        }
    }
}

// Call it once per layout, after the last record is measured, because rowWidth is added to and not
// reset.
void LayoutWidths(TableLayout& layout, const std::vector<Measure>& measures) {
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        TableCell& cell = layout.cells[i];
        const Measure& m = measures[i];
        switch (cell.kind) {
        case TableCell::Text:
            cell.width = static_cast<int>(m.longest) + 2;
            break;
        case TableCell::Amount:
            // One place is for the decimal point, counted even when no amount has decimals, and
            // two are for the trailing spaces. With an integer part of 4 and a fraction of 2 the
            // cell is 9 wide, and "1250.75" exactly fills the 7 places left for the number.
            cell.width = static_cast<int>(m.integer + 1 + m.fraction) + 2;
            cell.precision = static_cast<int>(m.fraction);
            break;
        case TableCell::Date:
            cell.width = kDateCellWidth;
            break;
        }
        layout.rowWidth += static_cast<size_t>(cell.width);
    }
}

} // namespace

TableLayout TableLayoutBuild(InventoryRecord* anchor, const Settings& s) {
    TableLayout layout = LayoutCells(s);
    std::vector<Measure> measures(layout.cells.size());
    ListForEach(anchor, [&](const InventoryRecord* r) { MeasureRecord(r, layout, measures); });
    LayoutWidths(layout, measures);
    return layout;
}

void TableRowBuild(const InventoryRecord* r, const TableLayout& layout, std::string& out) {
    out.clear();
    RecordTexts t;
    RecordTextsOf(r, t);
    auto append = [&](int field) { out.append(t.text[field], t.length[field]); };
    for (const TableCell& cell : layout.cells) {
        const size_t start = out.size();
        const size_t width = static_cast<size_t>(cell.width);
        switch (cell.kind) {
        case TableCell::Text:
            append(cell.field);
            break;
        case TableCell::Amount:
            // An empty amount stays blank instead of being printed as a zero.
            if (t.length[cell.field] == 0) {
                out.append(width, ' ');
            } else {
                // The number is printed from its value, not copied, so "1e9" takes ten digits
                // although it was measured as three characters. It is then not cut, and the later
                // cells of that row move right.
                AmountAppend(out, AmountRead(t.text[cell.field]), cell.width - 2, cell.precision);
                out.append(2, ' ');
            }
            break;
        case TableCell::Date:
            // A one-digit day gets a leading space so that the dashes line up from row to row.
            if (t.length[kFieldDay] < 2) out += ' ';
            append(kFieldDay);
            out += '-';
            append(kFieldMonth);
            out += '-';
            append(kFieldYear);
            break;
        }
        // Counts from the start of this cell, so an overlong cell before it does not shorten its
        // padding.
        if (out.size() - start < width) out.append(start + width - out.size(), ' ');
    }
    if (out.size() > kTableRowMax) out.resize(kTableRowMax);
}

namespace {

// Lists at least this long are measured and their rows taken a chunk at a time on several
// threads.
constexpr size_t kShownInChunksFrom = size_t{1} << 16;
// A list of 70000 records makes three chunks, the last one holding 4464.
constexpr size_t kShownChunk = size_t{1} << 15;

// TableShownBuild's walk over a long list's stored order in chunks: each chunk's own column
// measures and rows, put together in chunk order, so that the result is the walk's. With
// every record shown, the rows are the order itself and only the measures are put together.
// False, with `shown`'s rows and `measures` as they were, when there is no memory for it.
bool ShownInChunks(const std::vector<InventoryRecord*>& order, const Settings& s,
                   const InventoryRecord* find, TableShown& shown, std::vector<Measure>& measures,
                   int* found) {
    const size_t n = order.size();
    const size_t chunks = (n + kShownChunk - 1) / kShownChunk;
    const size_t cells = measures.size();
    try {
        // One flat array with `cells` measures per chunk; chunk c reads and writes only those from
        // c * cells on, so the threads need no lock.
        std::vector<Measure> parts(chunks * cells);
        std::vector<std::vector<InventoryRecord*>> rows(chunks);
        std::vector<long> at(chunks, -1);
        const bool all = s.ViewFlags[0] != 0;
        ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
            const size_t from = c * kShownChunk, to = std::min(n, from + kShownChunk);
            // Works on a copy of its own and writes it back once at the end, so that threads do
            // not keep writing to neighbouring memory.
            std::vector<Measure> m(parts.begin() + static_cast<long>(c * cells),
                                   parts.begin() + static_cast<long>((c + 1) * cells));
            std::vector<InventoryRecord*>& mine = rows[c];
            if (!all) mine.reserve(to - from);
            for (size_t i = from; i < to; ++i) {
                RecordsAhead(order.data() + i, to - i);
                InventoryRecord* r = order[i];
                MeasureRecord(r, shown.layout, m);
                if (all) {
                    // With every record shown this is already the final row. Otherwise it is a
                    // place within the chunk's own rows, which the joining below turns into a
                    // final row.
                    if (r == find) at[c] = static_cast<long>(i);
                } else if (InViewedGroup(r, s.ViewFlags)) {
                    if (r == find) at[c] = static_cast<long>(mine.size());
                    mine.push_back(r);
                }
            }
            std::copy(m.begin(), m.end(), parts.begin() + static_cast<long>(c * cells));
        });
        std::vector<InventoryRecord*> taken;
        if (!all) {
            size_t total = 0;
            for (const auto& r : rows) total += r.size();
            taken.reserve(total);
        }
        long foundAt = -1;
        for (size_t c = 0; c < chunks; ++c) {
            if (!all) {
                // `taken` holds just the rows of the earlier chunks at this point, so its size is
                // the offset: 100 earlier rows and place 7 give row 107. This must come before the
                // insert.
                if (at[c] >= 0 && foundAt < 0) foundAt = static_cast<long>(taken.size()) + at[c];
                taken.insert(taken.end(), rows[c].begin(), rows[c].end());
            } else if (at[c] >= 0 && foundAt < 0) {
                foundAt = at[c];
            }
            for (size_t k = 0; k < cells; ++k) {
                const Measure& p = parts[c * cells + k];
                Measure& into = measures[k];
                into.longest = std::max(into.longest, p.longest);
                into.integer = std::max(into.integer, p.integer);
                into.fraction = std::max(into.fraction, p.fraction);
            }
        }
        // `shown` is changed only here, after the last allocation, so running out of memory
        // earlier leaves its rows as they were.
        shown.own.swap(taken);
        shown.order = all ? &order : nullptr;
        if (found) *found = static_cast<int>(foundAt);
        return true;
    } catch (const std::bad_alloc&) {
        // The caller passes measures that are all zero, so clearing them undoes a partly finished
        // join.
        std::fill(measures.begin(), measures.end(), Measure{});
        return false;
    }
}

} // namespace

bool TableShownBuild(InventoryRecord* anchor, const Settings& s, TableShown& shown,
                     const InventoryRecord* find, int* found) {
    bool whole = true;
    shown.own.clear();
    // Gives back the previous fill's rows before memory for the new ones is asked for.
    shown.own.shrink_to_fit();
    shown.order = nullptr;
    shown.layout = LayoutCells(s);
    std::vector<Measure> measures(shown.layout.cells.size());
    if (found) *found = -1;
    const std::vector<InventoryRecord*>* order = ListOrder(anchor);
    // Every record shown from a stored order: the rows are that order.
    const bool shareOrder = order && !order->empty() && s.ViewFlags[0] != 0;
    const bool chunked = order && order->size() >= kShownInChunksFrom;
    // Rows that share the stored order need no storage, and the chunked way reserves its own. A
    // failed reserve is ignored, since push_back can still grow the rows as far as memory allows.
    if (!shareOrder && !chunked) {
        try {
            shown.own.reserve(static_cast<size_t>(ListCount(anchor)));
        } catch (const std::bad_alloc&) {
        }
    }
    // One walk: every record widens the columns, those of the viewed group become rows.
    auto take = [&](InventoryRecord* r) {
        // Measuring goes on after memory has run out, so the widths still cover the whole list.
        // Taking rows stops for good at the first failure, which keeps the held rows the first of
        // the group, without gaps.
        MeasureRecord(r, shown.layout, measures);
        if (!whole || !InViewedGroup(r, s.ViewFlags)) return;
        if (r == find && found) *found = static_cast<int>(shown.own.size());
        try {
            shown.own.push_back(r);
        } catch (const std::bad_alloc&) {
            whole = false;
        }
    };
    // When the chunked way fails, rows and measures are as before, and one of the single-threaded
    // walks below starts over.
    if (chunked && ShownInChunks(*order, s, find, shown, measures, found)) {
        // Measured and taken on several threads.
    } else if (!order || order->empty()) {
        ListForEach(anchor, take);
    } else {
        // The records lie anywhere: those a few ahead are asked for.
        const size_t n = order->size();
        for (size_t i = 0; i < n; ++i) {
            RecordsAhead(order->data() + i, n - i);
            InventoryRecord* r = (*order)[i];
            if (shareOrder) {
                MeasureRecord(r, shown.layout, measures);
                if (r == find && found) *found = static_cast<int>(i);
            } else {
                take(r);
            }
        }
        if (shareOrder) shown.order = order;
    }
    LayoutWidths(shown.layout, measures);
    if (!whole) {
        // A read that ran out of memory leaves little room. The rows that fit are shown,
        // less a quarter of them, so that the program has room to go on (the warning, the
        // next command).
        shown.own.resize(shown.own.size() - shown.own.size() / 4);
        // Also covers a record whose own push_back failed: its row was noted just before and
        // equals the old size.
        if (found && *found >= static_cast<int>(shown.own.size())) *found = -1;
    }
    shown.first = ListFirst(anchor);
    shown.listChange = ListChangeCount();
    std::copy(std::begin(s.ViewFlags), std::end(s.ViewFlags), shown.viewFlags);
    return whole;
}

// `row` must be from 0 to Count() - 1; it is not checked here.
std::string TableShownText(const TableShown& shown, int row) {
    std::string text;
    TableRowBuild(shown.Rows()[static_cast<size_t>(row)], shown.layout, text);
    return text;
}

std::vector<std::string> TableRowsBuild(InventoryRecord* anchor, const Settings& s, bool* whole) {
    std::vector<std::string> rows;
    if (whole) *whole = true;
    try {
        TableShown shown;
        const bool all = TableShownBuild(anchor, s, shown);
        if (whole) *whole = all;
        rows.reserve(shown.Count());
        for (size_t i = 0; i < shown.Count(); ++i)
            rows.push_back(TableShownText(shown, static_cast<int>(i)));
    } catch (const std::bad_alloc&) {
        // `shown` is already destroyed here, which frees its rows too. Of 100 finished texts 75
        // are kept; with none finished the result is empty.
        rows.resize(rows.size() - rows.size() / 4);
        if (whole) *whole = false;
    }
    return rows;
}
