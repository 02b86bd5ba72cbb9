// The lists of previously used texts that the record dialogs offer in their Warranty,
// Manufacturer, Ins Policy # and Ins Company combo boxes. Each list holds distinct, non-empty
// texts in ascending byte order (case counts: Sony and SONY are two entries) and only grows
// while the program runs: deleting or changing a record, or opening another file, removes
// nothing.
#pragma once

#include "db/InventoryRecord.h"
#include "db/RecordsBeside.h"

#include <cstdint>
#include <string>
#include <vector>

// Longest text an entry holds (the record fields hold at most 32).
constexpr int kValueListTextMax = 35;

struct ValueList {
    // Every text once, one after another in arrival order, each as a length byte then its
    // bytes. A text is referred to by the offset of its first byte (never 0, as a length byte
    // comes before it).
    std::vector<char> texts;
    // The texts in ascending order (of their bytes as unsigned chars, as std::string
    // compares), as references. Those of `texts` from `sortedEnd` on were added since the
    // texts were last asked for: texts are put in order only when asked for, so a load that
    // meets many new ones only appends.
    mutable std::vector<uint32_t> sorted;
    mutable uint32_t sortedEnd = 0;
    // How many texts the list holds.
    uint32_t count = 0;
    // The same texts by hash, so that the many texts already held that a load meets are
    // found with one look at one slot and at the text it refers to, mostly. Open addressing
    // over a power-of-two number of slots, at most half of them used; an empty slot refers
    // to no text (0).
    struct Slot {
        uint32_t hash;
        uint32_t text;
    };
    std::vector<Slot> hashed;
};

enum class ValueListId { Warranty, Manufacturer, InsPolicy, InsCompany };
constexpr int kValueListCount = 4;

struct ListHead;

// The four lists of a document.
struct ValueLists {
    ValueList lists[kValueListCount];
    // The list whose every text the lists were last noted to hold, and the list change count
    // then; a later change of any list means nothing is known.
    struct Held {
        const ListHead* head = nullptr;
        uint64_t change = 0;
    };
    Held held;
};
// The list of one kind among a document's lists.
inline ValueList& ValueListOf(ValueLists& lists, ValueListId id) {
    return lists.lists[static_cast<int>(id)];
}
inline const ValueList& ValueListOf(const ValueLists& lists, ValueListId id) {
    return lists.lists[static_cast<int>(id)];
}

// Inserts a text (cut to kValueListTextMax); an empty text or one already listed changes
// nothing.
void ValueListAdd(ValueList& list, const char* text);
// Every text of the list in ascending order: what a combo box's list shows.
std::vector<std::string> ValueListTexts(const ValueList& list);
// Adds a record's Warranty, Manufacturer, Ins Policy # and Ins Company to their lists.
void ValueListsCollect(ValueLists& lists, const InventoryRecord* r);

// Part of every table refill: collects the Warranty, Manufacturer, Ins Policy # and
// Ins Company of every record of the anchor's list into the lists; for a long list, each
// list on a thread of its own. Nothing is collected when the lists were noted to hold every
// text of that list and it has not changed since (ValueListsTake).
void ValueListsRefill(ValueLists& lists, InventoryRecord* anchor);

// The four lists of one set of records, collected apart from a document's lists: an import
// collects those of the records it reads while it puts them in order, and they join the
// document's lists only once the import has succeeded.
struct ValueListSet {
    ValueList lists[kValueListCount];
};
// Collects the four fields of every record of `records` into `set`; for many records, each
// list on a thread of its own. Throws std::bad_alloc.
void ValueListSetCollect(const std::vector<InventoryRecord*>& records, ValueListSet& set);
// Adds every text of `set` to `lists` (a list is taken over whole where the one of `lists`
// is empty) and notes that they now hold every text of the list at `anchor`, so that the
// refill that follows need not collect them again. `set` is left empty. Throws
// std::bad_alloc, with nothing noted.
void ValueListsTake(ValueLists& lists, ValueListSet& set, InventoryRecord* anchor);

// The value lists of an import's records, collected beside their linking into a set of
// their own, which joins `lists` once the records are installed. Without memory for it, the
// table refill collects them as usual.
class ValueListsBeside : public RecordsBeside {
  public:
    explicit ValueListsBeside(ValueLists& lists) : lists_(lists) {}
    bool Take(const std::vector<InventoryRecord*>& records) override;
    void Installed(InventoryRecord* anchor) override;

  private:
    ValueLists& lists_;
    ValueListSet set_;
};
