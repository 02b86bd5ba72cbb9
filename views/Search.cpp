#include "views/Search.h"

#include "app/AppState.h"
#include "base/WindowSystem.h"
#include "db/ParallelChunks.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/SearchState.h"
#include "views/Selection.h"
#include "views/TableFill.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

namespace {

char Fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The record after the highlighted one and its row; null when the highlighted record is the
// last of the viewed group, or the table shows no row.
InventoryRecord* RecordAfterHighlighted(int& row) {
    const GroupView& view = CurrentSettings().ViewFlags;
    InventoryRecord* selected = SelectedShownRecord();
    if (!selected) return nullptr;
    InventoryRecord* next = ViewNext(selected, view);
    if (next == selected) return nullptr;
    row = SelectedRow() + 1;
    return next;
}

InventoryRecord* RecordBeforeHighlighted() {
    const GroupView& view = CurrentSettings().ViewFlags;
    InventoryRecord* selected = SelectedShownRecord();
    if (!selected) return nullptr;
    InventoryRecord* prev = ViewPrev(selected, view);
    return prev == selected ? nullptr : prev;
}

void Found(InventoryRecord* r, int row) {
    App().currentRow = row;
    App().anchor = r;
    TableShowRecord(r);
}

} // namespace

int SearchTextBuild(const InventoryRecord* r, bool fold, char* out) {
    int len = 0;
    for (int f = 0; f < kFieldIdCount; ++f) {
        if (f > 0) out[len++] = ' ';
        for (const char* p = RecordField(r, f); *p && len < kSearchTextMax; ++p)
            out[len++] = fold ? Fold(*p) : *p;
        if (len >= kSearchTextMax) {
            len = kSearchTextMax;
            break;
        }
    }
    out[len] = '\0';
    return len;
}

std::string SearchTextBuild(const InventoryRecord* r) {
    char text[kSearchTextMax + 1];
    const int len = SearchTextBuild(r, false, text);
    return std::string(text, static_cast<size_t>(len));
}

namespace {

std::string Needle(const std::string& text, bool caseSensitive) {
    std::string needle = text;
    if (!caseSensitive)
        for (char& c : needle) c = Fold(c);
    return needle;
}

// SearchMatch with the text already folded as the search compares it.
bool NeedleMatch(const InventoryRecord* r, std::string_view needle, bool caseSensitive) {
    if (needle.empty()) return true;
    char hay[kSearchTextMax + 1];
    const int len = SearchTextBuild(r, !caseSensitive, hay);
    return std::string_view(hay, static_cast<size_t>(len)).find(needle) != std::string_view::npos;
}

// A search over the table's rows looks at this many rows on the calling thread first (a
// match is often near); the rest of a long table is searched a chunk at a time on several
// threads.
constexpr size_t kSearchNearRows = size_t{1} << 12;
constexpr size_t kSearchChunk = size_t{1} << 13;

// The first (`forward`) or last row of [from, to) whose record matches, or `to` for none,
// as a walk from `from` upwards, or from `to` downwards, finds it. In chunks, the chunks
// nearest the start are taken first, and a chunk stops once a nearer match is known.
size_t RowsSearch(const std::vector<InventoryRecord*>& records, size_t from, size_t to,
                  std::string_view needle, bool caseSensitive, bool forward) {
    constexpr size_t kAhead = 6;
    // Row `k` rows from the start, in the search's direction.
    auto at = [&](size_t k) { return forward ? from + k : to - 1 - k; };
    auto scan = [&](size_t k0, size_t k1, const std::atomic<size_t>* nearer) -> size_t {
        for (size_t k = k0; k < k1; ++k) {
            if (nearer && (k & 63) == 0 && nearer->load(std::memory_order_relaxed) < k) break;
            if (k + kAhead < k1) RecordPrefetch(records[at(k + kAhead)]);
            if (NeedleMatch(records[at(k)], needle, caseSensitive)) return k;
        }
        return SIZE_MAX;
    };
    const size_t n = to - from;
    const size_t near = std::min(n, kSearchNearRows);
    size_t found = scan(0, near, nullptr);
    if (found == SIZE_MAX && near < n) {
        const size_t chunks = (n - near + kSearchChunk - 1) / kSearchChunk;
        std::atomic<size_t> best{SIZE_MAX};
        try {
            ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
                const size_t k0 = near + c * kSearchChunk;
                if (best.load(std::memory_order_relaxed) < k0) return;
                const size_t k = scan(k0, std::min(n, k0 + kSearchChunk), &best);
                for (size_t b = best.load(); k < b && !best.compare_exchange_weak(b, k);) {
                }
            });
            found = best.load();
        } catch (const std::bad_alloc&) {
            // Without memory for the threads' work, the rest on this thread.
            found = scan(near, n, nullptr);
        }
    }
    return found == SIZE_MAX ? to : at(found);
}

} // namespace

bool SearchMatch(const InventoryRecord* r, const std::string& text, bool caseSensitive) {
    return NeedleMatch(r, Needle(text, caseSensitive), caseSensitive);
}

bool SearchForward(InventoryRecord* start, int row, const std::string& notFound) {
    const GroupView& view = CurrentSettings().ViewFlags;
    const SearchState& s = Search();
    const TableShown* shown = TableShownCurrent();
    if (start && shown && row >= 0 && static_cast<size_t>(row) < shown->records.size() &&
        shown->records[static_cast<size_t>(row)] == start) {
        // The rows of the table are the viewed group in order: read them ahead.
        const std::vector<InventoryRecord*>& records = shown->records;
        const size_t i = RowsSearch(records, static_cast<size_t>(row), records.size(),
                                    Needle(s.text, s.caseSensitive), s.caseSensitive, true);
        if (i < records.size()) {
            Found(records[i], static_cast<int>(i));
            return true;
        }
        App().anchor = records.back(); // the last record of the viewed group
    } else if (start) {
        // ViewNext gives back its argument at the last record of the viewed group.
        InventoryRecord* r = start;
        for (;; ++row) {
            if (SearchMatch(r, s.text, s.caseSensitive)) {
                Found(r, row);
                return true;
            }
            InventoryRecord* next = ViewNext(r, view);
            if (next == r) break;
            r = next;
        }
        App().anchor = r; // the last record of the viewed group
    }
    InfoMessage(notFound);
    return false;
}

bool SearchBackward(InventoryRecord* start, int row) {
    const GroupView& view = CurrentSettings().ViewFlags;
    const SearchState& s = Search();
    const TableShown* shown = TableShownCurrent();
    if (start && shown && row >= 0 && static_cast<size_t>(row) < shown->records.size() &&
        shown->records[static_cast<size_t>(row)] == start) {
        // The rows of the table are the viewed group in order: the row found is its number.
        const std::vector<InventoryRecord*>& records = shown->records;
        const size_t end = static_cast<size_t>(row) + 1;
        const size_t i =
            RowsSearch(records, 0, end, Needle(s.text, s.caseSensitive), s.caseSensitive, false);
        if (i < end) {
            Found(records[i], static_cast<int>(i));
            return true;
        }
        App().anchor = records.front(); // the first record of the viewed group
    } else if (start) {
        InventoryRecord* const first = ViewFirst(App().anchor, view);
        for (InventoryRecord* r = start;;) {
            if (SearchMatch(r, s.text, s.caseSensitive)) {
                int row = 0;
                for (InventoryRecord* p = first; p != r; p = ViewNext(p, view)) ++row;
                Found(r, row);
                return true;
            }
            if (r == first) break;
            r = ViewPrev(r, view);
        }
        App().anchor = first;
    }
    InfoMessage(SearchNotPriorText(s.text));
    return false;
}

std::string SearchNotFollowingText(const std::string& text) {
    return "There are no occurances of " + text + " following this point in your Tavimo/2.";
}

std::string SearchNotPriorText(const std::string& text) {
    return "There are no prior occurances of " + text + " in your Tavimo/2.";
}

std::string SearchNotBeyondText(const std::string& text) {
    return "There are no occurances of " + text +
           " beyond the highlighted record in your Tavimo/2.";
}

void FindDialogAccept(const std::string& text, bool caseSensitive) {
    SearchState& s = Search();
    s.text = text.substr(0, kSearchStringMax);
    s.caseSensitive = caseSensitive;
    int row = 0;
    InventoryRecord* start = RecordAfterHighlighted(row);
    SearchForward(start, row, SearchNotBeyondText(s.text));
}

void FindNextCommand() {
    int row = 0;
    InventoryRecord* start = RecordAfterHighlighted(row);
    SearchForward(start, row, SearchNotFollowingText(Search().text));
}

void FindPrevCommand() {
    SearchBackward(RecordBeforeHighlighted(), SelectedRow() - 1);
}

void FindFirstCommand() {
    const GroupView& view = CurrentSettings().ViewFlags;
    InventoryRecord* anchor = App().anchor;
    SearchForward(ViewHasRecord(anchor, view) ? ViewFirst(anchor, view) : nullptr, 0,
                  SearchNotFollowingText(Search().text));
}

void FindLastCommand() {
    const GroupView& view = CurrentSettings().ViewFlags;
    InventoryRecord* anchor = App().anchor;
    const TableShown* shown = TableShownCurrent();
    SearchBackward(ViewHasRecord(anchor, view) ? ViewLast(anchor, view) : nullptr,
                   shown ? static_cast<int>(shown->records.size()) - 1 : -1);
}
