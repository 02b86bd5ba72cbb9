#include "views/Search.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

namespace {

char Fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

int SearchTextBuild(const InventoryRecord* r, bool fold, char* out) {
    int len = 0;
    RecordTexts t;
    RecordTextsOf(r, t);
    for (int f = 0; f < kFieldIdCount; ++f) {
        if (f > 0) out[len++] = ' ';
        for (const char* p = t.text[f]; *p && len < kSearchTextMax; ++p)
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

SearchResult Found(InventoryRecord* r, int row) {
    SearchResult result;
    result.found = true;
    result.record = r;
    result.row = row;
    return result;
}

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
size_t RowsSearch(std::span<InventoryRecord* const> records, size_t from, size_t to,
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

SearchResult SearchForward(InventoryRecord* start, int row, const SearchState& s,
                           const GroupView& view, const TableShown* shown,
                           const std::string& notFound) {
    SearchResult result;
    if (start && shown && row >= 0 && static_cast<size_t>(row) < shown->Count() &&
        shown->Rows()[static_cast<size_t>(row)] == start) {
        // The rows of the table are the viewed group in order: read them ahead.
        const std::span<InventoryRecord* const> records = shown->Rows();
        const size_t i = RowsSearch(records, static_cast<size_t>(row), records.size(),
                                    Needle(s.text, s.caseSensitive), s.caseSensitive, true);
        if (i < records.size()) return Found(records[i], static_cast<int>(i));
        result.record = records.back(); // the last record of the viewed group
    } else if (start) {
        // ViewNext gives back its argument at the last record of the viewed group.
        InventoryRecord* r = start;
        for (;; ++row) {
            if (SearchMatch(r, s.text, s.caseSensitive)) return Found(r, row);
            InventoryRecord* next = ViewNext(r, view);
            if (next == r) break;
            r = next;
        }
        result.record = r; // the last record of the viewed group
    }
    result.messages.push_back(InfoText(notFound));
    return result;
}

SearchResult SearchBackward(InventoryRecord* start, int row, const SearchState& s,
                            const GroupView& view, const TableShown* shown) {
    SearchResult result;
    if (start && shown && row >= 0 && static_cast<size_t>(row) < shown->Count() &&
        shown->Rows()[static_cast<size_t>(row)] == start) {
        // The rows of the table are the viewed group in order: the row found is its number.
        const std::span<InventoryRecord* const> records = shown->Rows();
        const size_t end = static_cast<size_t>(row) + 1;
        const size_t i =
            RowsSearch(records, 0, end, Needle(s.text, s.caseSensitive), s.caseSensitive, false);
        if (i < end) return Found(records[i], static_cast<int>(i));
        result.record = records.front(); // the first record of the viewed group
    } else if (start) {
        InventoryRecord* const first = ViewFirst(start, view);
        for (InventoryRecord* r = start;;) {
            if (SearchMatch(r, s.text, s.caseSensitive)) {
                int found = 0;
                for (InventoryRecord* p = first; p != r; p = ViewNext(p, view)) ++found;
                return Found(r, found);
            }
            if (r == first) break;
            r = ViewPrev(r, view);
        }
        result.record = first;
    }
    result.messages.push_back(InfoText(SearchNotPriorText(s.text)));
    return result;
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
