#include "views/Search.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/SearchState.h"
#include "views/Selection.h"
#include "views/TableFill.h"

#include <cstring>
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
        const std::string needle = Needle(s.text, s.caseSensitive);
        constexpr size_t kAhead = 6;
        for (size_t i = static_cast<size_t>(row); i < records.size(); ++i) {
            if (i + kAhead < records.size()) RecordPrefetch(records[i + kAhead]);
            if (NeedleMatch(records[i], needle, s.caseSensitive)) {
                Found(records[i], static_cast<int>(i));
                return true;
            }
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

bool SearchBackward(InventoryRecord* start) {
    const GroupView& view = CurrentSettings().ViewFlags;
    const SearchState& s = Search();
    if (start) {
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
    SearchBackward(RecordBeforeHighlighted());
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
    SearchBackward(ViewHasRecord(anchor, view) ? ViewLast(anchor, view) : nullptr);
}
