#include "views/ValueLists.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace {

constexpr size_t kWords = sizeof ValueList::Slot::words / sizeof(uint64_t);
static_assert(kWords * 8 >= kValueListTextMax);

// A text on its way into a list: its bytes in whole words, zero after its end, and its hash.
struct Probe {
    uint64_t words[kWords];
    uint32_t hash;
    uint32_t length;
};

// A hash of the words, mixed as MurmurHash3's last step does.
void ProbeHash(Probe& p) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ p.length;
    for (size_t k = 0; k * 8 < p.length; ++k) {
        h = (h ^ p.words[k]) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    // Every step above is one-to-one; this spreads each input bit over the low bits.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    p.hash = static_cast<uint32_t>(h);
}

// Any text, up to its terminator or kValueListTextMax bytes.
Probe ProbeOf(const char* text) {
    Probe p{};
    p.length = static_cast<uint32_t>(strnlen(text, kValueListTextMax));
    memcpy(p.words, text, p.length);
    ProbeHash(p);
    return p;
}

bool SlotHolds(const ValueList::Slot& s, const Probe& p) {
    if (s.hash != p.hash || s.length != p.length) return false;
    uint64_t differ = 0;
    for (size_t k = 0; k < kWords; ++k) differ |= s.words[k] ^ p.words[k];
    return differ == 0;
}

// The slot that holds the text, or the empty slot where it belongs.
ValueList::Slot& SlotFind(std::vector<ValueList::Slot>& hashed, const Probe& p) {
    const size_t mask = hashed.size() - 1;
    for (size_t i = p.hash & mask;; i = (i + 1) & mask) {
        ValueList::Slot& s = hashed[i];
        if (s.length == 0 || SlotHolds(s, p)) return s;
    }
}

void SlotsGrow(std::vector<ValueList::Slot>& hashed) {
    std::vector<ValueList::Slot> bigger(std::max<size_t>(64, hashed.size() * 2));
    for (const ValueList::Slot& s : hashed) {
        if (s.length == 0) continue;
        Probe p;
        memcpy(p.words, s.words, sizeof p.words);
        p.hash = s.hash;
        p.length = s.length;
        SlotFind(bigger, p) = s;
    }
    hashed.swap(bigger);
}

void ProbeAdd(ValueList& list, const Probe& p) {
    if (p.length == 0) return;
    if (!list.hashed.empty() && SlotFind(list.hashed, p).length != 0) return;
    if ((list.sorted.size() + list.added.size() + 1) * 2 > list.hashed.size())
        SlotsGrow(list.hashed);
    list.added.emplace_back(reinterpret_cast<const char*>(p.words), p.length);
    ValueList::Slot& s = SlotFind(list.hashed, p);
    memcpy(s.words, p.words, sizeof s.words);
    s.hash = p.hash;
    s.length = p.length;
}

} // namespace

void ValueListAdd(ValueList& list, const char* text) {
    ProbeAdd(list, ProbeOf(text));
}

std::vector<std::string> ValueListTexts(const ValueList& list) {
    if (!list.added.empty()) {
        // The texts added are distinct from those in order and from each other.
        std::sort(list.added.begin(), list.added.end());
        std::vector<std::string> merged;
        merged.reserve(list.sorted.size() + list.added.size());
        std::merge(std::make_move_iterator(list.sorted.begin()),
                   std::make_move_iterator(list.sorted.end()),
                   std::make_move_iterator(list.added.begin()),
                   std::make_move_iterator(list.added.end()), std::back_inserter(merged));
        list.sorted.swap(merged);
        list.added.clear();
    }
    return list.sorted;
}

void ValueListsCollect(ValueLists& lists, const InventoryRecord* r) {
    ProbeAdd(ValueListOf(lists, ValueListId::Warranty), ProbeOf(RecordField(r, FieldId::Warranty)));
    ProbeAdd(ValueListOf(lists, ValueListId::Manufacturer),
             ProbeOf(RecordField(r, FieldId::Manufacturer)));
    ProbeAdd(ValueListOf(lists, ValueListId::InsPolicy),
             ProbeOf(RecordField(r, FieldId::InsPolicy)));
    ProbeAdd(ValueListOf(lists, ValueListId::InsCompany),
             ProbeOf(RecordField(r, FieldId::InsCompany)));
}

namespace {

// Lists at least this long have each of the four value lists collected on a thread of its own.
constexpr size_t kListsInParallelFrom = 1 << 14;

// Collects field `index` of every record of `order` into `list`. The records lie anywhere
// and a list of many texts is far larger than the cache, so both are asked for ahead: the
// records a batch ahead, and the slots of a batch's texts while the batch before is looked up.
void ListCollect(const std::vector<InventoryRecord*>& order, int index, ValueList& list) {
    auto field = [index](const InventoryRecord* r) { return RecordField(r, index); };
    auto fetch = [](const InventoryRecord* r) { RecordPrefetch(r); };
    constexpr size_t kBatch = 16;
    Probe probes[2][kBatch];
    const size_t n = order.size();
    for (size_t i = 0; i < std::min(n, 2 * kBatch); ++i) fetch(order[i]);
    for (size_t at = 0, b = 0; at < n + kBatch; at += kBatch, b ^= 1) {
        const size_t end = std::min(n, at + kBatch);
        for (size_t i = end + kBatch; i < std::min(n, end + 2 * kBatch); ++i) fetch(order[i]);
        for (size_t i = at; i < end; ++i) {
            Probe& p = probes[b][i - at];
            p = ProbeOf(field(order[i]));
            if (!list.hashed.empty())
                __builtin_prefetch(&list.hashed[p.hash & (list.hashed.size() - 1)]);
        }
        if (at == 0) continue;
        for (size_t i = at - kBatch; i < std::min(n, at); ++i)
            ProbeAdd(list, probes[b ^ 1][i - (at - kBatch)]);
    }
}

using Held = ValueLists::Held;

// Collects the four fields of every record of `order` into `lists`, one list after the
// other; for a long list, each list on a thread of its own, touched by that thread only. The
// texts are the same either way; their order is made when they are asked for.
void ListsCollect(const std::vector<InventoryRecord*>& order,
                  ValueList* const (&lists)[kValueListCount]) {
    static constexpr int kFieldsOf[kValueListCount] = {
        static_cast<int>(FieldId::Warranty), static_cast<int>(FieldId::Manufacturer),
        static_cast<int>(FieldId::InsPolicy), static_cast<int>(FieldId::InsCompany)};
    const unsigned threads =
        order.size() >= kListsInParallelFrom ? ParallelThreads(kValueListCount) : 1;
    ChunksRun(kValueListCount, threads,
              [&order, lists](size_t l) { ListCollect(order, kFieldsOf[l], *lists[l]); });
}

} // namespace

void ValueListSetCollect(const std::vector<InventoryRecord*>& records, ValueListSet& set) {
    ListsCollect(records, {&set.lists[0], &set.lists[1], &set.lists[2], &set.lists[3]});
}

void ValueListsTake(ValueLists& lists, ValueListSet& set, InventoryRecord* anchor) {
    lists.held = Held{};
    for (int l = 0; l < kValueListCount; ++l) {
        ValueList& from = set.lists[l];
        ValueList& to = lists.lists[l];
        if (to.sorted.empty() && to.added.empty()) {
            std::swap(to, from);
        } else {
            for (const std::vector<std::string>* texts : {&from.sorted, &from.added})
                for (const std::string& t : *texts) ValueListAdd(to, t.c_str());
        }
        from = ValueList{};
    }
    if (InventoryRecord* first = ListFirst(anchor))
        if (const ListHead* head = ListHeadOf(first)) lists.held = Held{head, ListChangeCount()};
}

bool ValueListsBeside::Take(const std::vector<InventoryRecord*>& records) {
    try {
        ValueListSetCollect(records, set_);
        return true;
    } catch (const std::bad_alloc&) {
        set_ = ValueListSet{};
        return false;
    }
}

void ValueListsBeside::Installed(InventoryRecord* anchor) {
    try {
        ValueListsTake(lists_, set_, anchor);
    } catch (const std::bad_alloc&) {
        // Nothing is noted, so the refill collects what is missing.
    }
}

// Every refill of the table after a load collects every record of the list, whatever the
// viewed group, unless the lists are known to hold them all.
void ValueListsRefill(ValueLists& lists, InventoryRecord* anchor) {
    InventoryRecord* first = ListFirst(anchor);
    const Held held = std::exchange(lists.held, Held{});
    if (first && ListHeadOf(first) && ListHeadOf(first) == held.head &&
        ListChangeCount() == held.change)
        return;
    const std::vector<InventoryRecord*>* order = ListOrder(anchor);
    if (!order) {
        ListForEach(anchor, [&lists](InventoryRecord* r) { ValueListsCollect(lists, r); });
        return;
    }
    ListsCollect(*order, {&lists.lists[0], &lists.lists[1], &lists.lists[2], &lists.lists[3]});
}
