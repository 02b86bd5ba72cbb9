// The lists of previously used texts that the record dialogs offer in their Warranty,
// Manufacturer, Ins Policy # and Ins Company combo boxes. Each list holds distinct, non-empty
// texts in ascending byte order (case counts: Sony and SONY are two entries) and only grows
// while the program runs: deleting or changing a record, or opening another file, removes
// nothing.
#pragma once

#include "db/InventoryRecord.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Longest text an entry holds (the record fields hold at most 32).
constexpr int kValueListTextMax = 35;

struct ValueList {
    // std::string compares as unsigned bytes, which is the order the lists keep. A set
    // finds a text's place in logarithmic time, so collecting a large file stays fast.
    std::set<std::string, std::less<>> texts;
    // The same texts by hash, each held in its slot, so that the many texts already held
    // that a load meets are found with one look at one slot, mostly. Open addressing over a
    // power-of-two number of slots, at most half of them used; an empty slot has length 0.
    struct Slot {
        uint64_t words[5]; // the text's bytes, then zero bytes
        uint32_t hash;
        uint32_t length;
    };
    std::vector<Slot> hashed;
};

enum class ValueListId { Warranty, Manufacturer, InsPolicy, InsCompany };
constexpr int kValueListCount = 4;

// The process-wide list of one kind.
ValueList& ValueListOf(ValueListId id);

// Inserts a text (cut to kValueListTextMax); an empty text or one already listed changes
// nothing.
void ValueListAdd(ValueList& list, const char* text);
// Every text of the list in ascending order: what a combo box's list shows.
std::vector<std::string> ValueListTexts(const ValueList& list);
// Adds a record's Warranty, Manufacturer, Ins Policy # and Ins Company to their lists.
void ValueListsCollect(const InventoryRecord* r);
// Empties all four lists; for tests.
void ValueListsReset();

// Part of every table refill: collects the Warranty, Manufacturer, Ins Policy # and
// Ins Company of every record of the anchor's list into the lists.
void ValueListsRefill(InventoryRecord* anchor);
