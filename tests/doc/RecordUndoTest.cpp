#include "doc/RecordUndo.h"

#include "db/ListHead.h"
#include "db/RecordList.h"
#include "db/TestRecords.h"
#include "doc/Document.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define UNDO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDO_TEST_ASAN 1
#endif
#endif
#if defined(UNDO_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Whether the record was released: the address sanitizer build marks a released record
// unaddressable; the others cannot tell and say yes.
bool Released(InventoryRecord* r) {
#if defined(UNDO_TEST_ASAN)
    return __asan_address_is_poisoned(&r->text) != 0;
#else
    (void)r;
    return true;
#endif
}

using Strings = std::vector<std::string>;

// The list as its links give it: the records, and each one's field bytes.
struct ListState {
    std::vector<InventoryRecord*> records;
    std::vector<std::string> fields;
    bool operator==(const ListState&) const = default;
};

// The document's list, checked on the way: its stored order is valid and agrees with the
// links both ways, every record shares one head, and the current record is one of them.
ListState StateOf(const Document& doc) {
    ListState s;
    for (InventoryRecord* r = ListFirst(doc.anchor); r; r = r->next) {
        s.records.push_back(r);
        std::string fields;
        for (int f = 0; f < kRecordFieldCount; ++f) fields += std::string(RecordField(r, f)) + '\0';
        s.fields.push_back(fields);
    }
    if (s.records.empty()) {
        EXPECT_EQ(doc.anchor, nullptr);
        return s;
    }
    ListHead* head = RecordHead(s.records.front());
    EXPECT_TRUE(head && head->valid);
    for (InventoryRecord* r : s.records) EXPECT_EQ(RecordHead(r), head);
    std::vector<InventoryRecord*> walked;
    ListForEach(doc.anchor, [&](InventoryRecord* r) { walked.push_back(r); });
    EXPECT_EQ(walked, s.records);
    EXPECT_EQ(*ListOrder(doc.anchor), s.records);
    std::vector<InventoryRecord*> back;
    for (InventoryRecord* r = ListLast(doc.anchor); r; r = r->prev) back.insert(back.begin(), r);
    EXPECT_EQ(back, s.records);
    EXPECT_NE(std::find(s.records.begin(), s.records.end(), doc.anchor), s.records.end());
    return s;
}

InventoryRecord* Find(const Document& doc, const char* item) {
    for (InventoryRecord* r = ListFirst(doc.anchor); r; r = r->next)
        if (std::strcmp(RecordField(r, FieldId::Item), item) == 0) return r;
    ADD_FAILURE() << item << " is not in the list";
    return nullptr;
}

// The commands as they will do them, each pushing its step.
InventoryRecord* Add(Document& doc, InventoryRecord* r) {
    doc.anchor = ListInsert(doc.anchor, r, doc.settings.SortKeys);
    doc.anchor = r;
    doc.undo.Push(std::make_unique<AddStep>(r));
    return r;
}
InventoryRecord* Add(Document& doc, const char* item) {
    return Add(doc, MakeItem(item));
}
void Change(Document& doc, InventoryRecord* r, const char* item) {
    InventoryRecord changed{};
    RecordFieldsCopyFrom(&changed, r);
    RecordFieldSet(&changed, 0, item);
    RecordFieldSet(&changed, static_cast<int>(FieldId::Description), "changed");
    changed.text = RecordTextSwap(r, changed.text);
    doc.undo.Push(std::make_unique<ChangeStep>(r, changed.text));
}
void Delete(Document& doc, InventoryRecord* r) {
    ListPlace at;
    RecordTakeOut(doc, r, at);
    doc.undo.Push(std::make_unique<DeleteStep>(r, at));
}
void Import(Document& doc, std::initializer_list<const char*> items, const char* fileName) {
    InventoryRecord* list = nullptr;
    for (const char* item : items) list = ListInsert(list, MakeItem(item), doc.settings.SortKeys);
    auto step = std::make_unique<ImportStep>(doc.anchor, doc.currentFileName, doc.importedUnsaved,
                                             doc.settingsPath);
    doc.anchor = list;
    doc.currentFileName = fileName;
    doc.importedUnsaved = true;
    doc.settingsPath.clear();
    doc.undo.Push(std::move(step));
}

void Fill(Document& doc, std::initializer_list<const char*> items) {
    SettingsSetDefaults(doc.settings); // sorted by Item, Serial #, Cost
    for (const char* item : items)
        doc.anchor = ListInsert(doc.anchor, MakeItem(item), doc.settings.SortKeys);
}

TEST(RecordUndoTest, AddAndDeleteGoBackToTheListBeforeAndForwardToTheListAfter) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> items;
        char op; // + add, - delete
        const char* item;
        const char* near; // where the record was, once out of the list
    };
    const Case cases[] = {
        {"add first", {"B", "D", "F"}, '+', "A", "B"},
        {"add between", {"B", "D", "F"}, '+', "C", "D"},
        {"add last", {"B", "D", "F"}, '+', "G", "F"},
        {"add to an empty list", {}, '+', "A", nullptr},
        {"delete first", {"B", "D", "F"}, '-', "B", "D"},
        {"delete between", {"B", "D", "F"}, '-', "D", "F"},
        {"delete last", {"B", "D", "F"}, '-', "F", "D"},
        {"delete the only record", {"B"}, '-', "B", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Fill(doc, c.items);
        const ListState before = StateOf(doc);
        InventoryRecord* r = nullptr;
        if (c.op == '+') {
            r = Add(doc, c.item);
        } else {
            r = Find(doc, c.item);
            Delete(doc, r);
        }
        const ListState after = StateOf(doc);
        const ListState& without = c.op == '+' ? before : after;
        const ListState& with = c.op == '+' ? after : before;
        InventoryRecord* near = c.near ? Find(doc, c.near) : nullptr;
        auto takenOut = [&](const UndoTouched& out) {
            EXPECT_EQ(StateOf(doc), without);
            EXPECT_EQ(out.record, r);
            EXPECT_FALSE(out.inList);
            EXPECT_EQ(out.near, near);
            EXPECT_EQ(doc.anchor, without.records.empty() ? nullptr : without.records.front());
        };
        auto putBack = [&](const UndoTouched& in) {
            EXPECT_EQ(StateOf(doc), with);
            EXPECT_EQ(in.record, r);
            EXPECT_TRUE(in.inList);
            EXPECT_EQ(doc.anchor, r);
        };
        // Twice round: the second time the steps start from what the first left.
        for (int round = 0; round < 2; ++round) {
            if (c.op == '+') {
                takenOut(doc.undo.Undo(doc));
                putBack(doc.undo.Redo(doc));
            } else {
                putBack(doc.undo.Undo(doc));
                takenOut(doc.undo.Redo(doc));
            }
        }
    }
}

TEST(RecordUndoTest, AChangeStaysInPlaceAndItsOutOfOrderListComesBackExactly) {
    Document doc;
    Fill(doc, {"B", "D", "F", "H"});
    const ListState start = StateOf(doc);
    InventoryRecord* d = Find(doc, "D");
    Change(doc, d, "Z"); // B Z F H: out of key order, as a change leaves it
    const ListState changed = StateOf(doc);
    EXPECT_EQ(changed.records, start.records);
    EXPECT_EQ(Items(doc.anchor), (Strings{"B", "Z", "F", "H"}));
    EXPECT_EQ(doc.undo.Undo(doc).record, d);
    EXPECT_EQ(StateOf(doc), start);
    EXPECT_EQ(doc.anchor, d);
    const UndoTouched redone = doc.undo.Redo(doc);
    EXPECT_TRUE(redone.record == d && redone.inList);
    EXPECT_EQ(StateOf(doc), changed);
    EXPECT_STREQ(RecordField(d, FieldId::Description), "changed");

    // Steps on the out-of-order list, undone, give back that list link for link.
    Add(doc, "E");
    Delete(doc, Find(doc, "F"));
    Add(doc, "A");
    const ListState last = StateOf(doc);
    while (doc.undo.Index() > 1) doc.undo.Undo(doc);
    EXPECT_EQ(StateOf(doc), changed);
    doc.undo.Undo(doc);
    EXPECT_EQ(StateOf(doc), start);
    while (doc.undo.CanRedo()) doc.undo.Redo(doc);
    EXPECT_EQ(StateOf(doc), last);
}

TEST(RecordUndoTest, AnImportSwapsTheWholeListAndTheFileBackAndForth) {
    Document doc;
    Fill(doc, {"B", "D"});
    doc.currentFileName = "home.tav";
    doc.settingsPath = "home.cnf";
    const ListState before = StateOf(doc);
    Import(doc, {"Y", "X", "Z"}, "stuff.txt");
    const ListState after = StateOf(doc);
    const size_t keptDone = doc.undo.KeptBytes();
    EXPECT_GE(keptDone, 2 * sizeof(InventoryRecord));
    for (int round = 0; round < 2; ++round) {
        uint64_t changes = ListChangeCount();
        EXPECT_EQ(doc.undo.Undo(doc).record, nullptr);
        EXPECT_GT(ListChangeCount(), changes);
        EXPECT_EQ(StateOf(doc), before);
        EXPECT_EQ(doc.currentFileName, "home.tav");
        EXPECT_EQ(doc.settingsPath, "home.cnf");
        EXPECT_FALSE(doc.importedUnsaved);
        EXPECT_GT(doc.undo.KeptBytes(), keptDone); // now it holds the three imported
        changes = ListChangeCount();
        doc.undo.Redo(doc);
        EXPECT_GT(ListChangeCount(), changes);
        EXPECT_EQ(StateOf(doc), after);
        EXPECT_EQ(Items(doc.anchor), (Strings{"X", "Y", "Z"}));
        EXPECT_EQ(doc.currentFileName, "stuff.txt");
        EXPECT_EQ(doc.settingsPath, "");
        EXPECT_TRUE(doc.importedUnsaved);
    }
    // Undone, then cut off by a new step: the imported list goes with it.
    doc.undo.Undo(doc);
    Add(doc, "C");
    EXPECT_EQ(Items(doc.anchor), (Strings{"B", "C", "D"}));
    EXPECT_FALSE(doc.undo.CanRedo());
}

// Every kind of step in one history, undone back to the first list and redone to the last;
// and a document dropped at every place of that history, with and without steps cut off,
// releases every record it ever had, each once (the address sanitizer build tells a record
// not released, a second release and a use after release).
TEST(RecordUndoTest, AChainOfEveryStepUndoesToTheFirstListAndRedoesToTheLast) {
    auto build = [](Document& doc, std::vector<ListState>* states) {
        Fill(doc, {"B", "D", "F", "H"});
        auto note = [&] {
            if (states) states->push_back(StateOf(doc));
        };
        note();
        Add(doc, "E");
        note();
        Change(doc, Find(doc, "D"), "Q");
        note();
        Delete(doc, Find(doc, "F"));
        note();
        Import(doc, {"X", "V"}, "other.txt");
        note();
        Add(doc, "W");
        note();
        Delete(doc, Find(doc, "X"));
        note();
    };
    Document doc;
    std::vector<ListState> states;
    build(doc, &states);
    const int top = doc.undo.Index();
    ASSERT_EQ(static_cast<size_t>(top) + 1, states.size());
    for (int i = top - 1; i >= 0; --i) {
        doc.undo.Undo(doc);
        EXPECT_EQ(StateOf(doc), states[static_cast<size_t>(i)]) << "undone to " << i;
    }
    EXPECT_EQ(Items(doc.anchor), (Strings{"B", "D", "F", "H"}));
    EXPECT_EQ(doc.currentFileName, "");
    for (int i = 1; i <= top; ++i) {
        doc.undo.Redo(doc);
        EXPECT_EQ(StateOf(doc), states[static_cast<size_t>(i)]) << "redone to " << i;
    }
    EXPECT_EQ(Items(doc.anchor), (Strings{"V", "W"}));

    for (int stop = 0; stop <= top; ++stop) {
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "dropped at " << stop << (cut ? " after a cut" : ""));
            std::set<InventoryRecord*> every;
            {
                Document dropped;
                std::vector<ListState> seen;
                build(dropped, &seen);
                while (dropped.undo.Index() > stop) dropped.undo.Undo(dropped);
                if (cut) every.insert(Add(dropped, "N"));
                StateOf(dropped);
                for (const ListState& state : seen)
                    every.insert(state.records.begin(), state.records.end());
            }
            for (InventoryRecord* r : every)
                EXPECT_TRUE(Released(r)) << RecordField(r, FieldId::Item);
        }
    }
}

TEST(RecordUndoTest, TakingARecordOutMakesTheFirstViewedRecordCurrent) {
    Document doc;
    SettingsSetDefaults(doc.settings);
    for (const char* item : {"A", "B", "C", "D"})
        doc.anchor = ListInsert(doc.anchor, MakeItem(item), doc.settings.SortKeys);
    RecordFieldSet(Find(doc, "B"), kFieldGroup1, "1");
    RecordFieldSet(Find(doc, "D"), kFieldGroup1, "1");
    doc.settings.ViewFlags[0] = 0; // Group 1 only: B and D
    doc.settings.ViewFlags[1] = 1;

    InventoryRecord* cc = Add(doc, "CC"); // not in the group
    EXPECT_EQ(doc.undo.Undo(doc).near, Find(doc, "D"));
    EXPECT_EQ(doc.anchor, Find(doc, "B"));
    doc.undo.Redo(doc);
    EXPECT_EQ(doc.anchor, cc); // the current record, as after the add
    Delete(doc, Find(doc, "D"));
    EXPECT_EQ(doc.anchor, Find(doc, "B"));
    Delete(doc, Find(doc, "B")); // none viewed remains: the list's first
    EXPECT_EQ(doc.anchor, Find(doc, "A"));
    doc.undo.Undo(doc);
    EXPECT_STREQ(RecordField(doc.anchor, FieldId::Item), "B");
    StateOf(doc);
}

// A list changed outside the history (re-sorted under other keys) no longer has the
// neighbours a step remembers: the record goes back into its place under the sort keys.
TEST(RecordUndoTest, ARecordWhoseNeighboursMovedApartGoesBackByItsKey) {
    Document doc;
    SettingsSetDefaults(doc.settings);
    const char* const serials[] = {"4", "3", "2", "1"};
    const char* const items[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        doc.anchor = ListInsert(doc.anchor, MakeItem(items[i], serials[i]), doc.settings.SortKeys);
    Delete(doc, Find(doc, "B"));
    doc.settings.SortKeys[0] = 2; // Serial #
    doc.anchor = ListResort(doc.anchor, doc.settings.SortKeys);
    EXPECT_EQ(Items(doc.anchor), (Strings{"D", "C", "A"}));
    EXPECT_TRUE(doc.undo.Undo(doc).inList);
    EXPECT_EQ(Items(doc.anchor), (Strings{"D", "C", "B", "A"}));
    StateOf(doc);
}

} // namespace
