#include "views/ValueLists.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kWords = (kValueListTextMax + 7) / 8;
// A slot is a hash and a reference, 8 bytes.
static_assert(sizeof(ValueList::Slot) == 8);
// A text's length is one byte of the list's texts.
static_assert(kValueListTextMax <= 255);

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

// `length` bytes (at most kValueListTextMax) at `bytes`.
Probe ProbeOfBytes(const char* bytes, size_t length) {
    Probe p{};
    p.length = static_cast<uint32_t>(length);
    memcpy(p.words, bytes, length);
    ProbeHash(p);
    return p;
}

// Any text, up to its terminator or kValueListTextMax bytes.
Probe ProbeOf(const char* text) {
    return ProbeOfBytes(text, strnlen(text, kValueListTextMax));
}

// The length of the list's text at `text`: the byte before it.
uint32_t TextLength(const ValueList& list, uint32_t text) {
    return static_cast<unsigned char>(list.texts[text - 1]);
}

bool SlotHolds(const ValueList& list, ValueList::Slot s, const Probe& p) {
    return s.hash == p.hash && TextLength(list, s.text) == p.length &&
           memcmp(list.texts.data() + s.text, p.words, p.length) == 0;
}

// The slot that holds the text, or the empty slot where it belongs.
ValueList::Slot& SlotFind(ValueList& list, const Probe& p) {
    const size_t mask = list.hashed.size() - 1;
    for (size_t i = p.hash & mask;; i = (i + 1) & mask) {
        ValueList::Slot& s = list.hashed[i];
        if (s.text == 0 || SlotHolds(list, s, p)) return s;
    }
}

// Twice the slots, at least 64. The texts are distinct and each slot keeps its text's hash,
// so no text is read again.
void SlotsGrow(std::vector<ValueList::Slot>& hashed) {
    std::vector<ValueList::Slot> bigger(std::max<size_t>(64, hashed.size() * 2));
    const size_t mask = bigger.size() - 1;
    for (const ValueList::Slot& s : hashed) {
        if (s.text == 0) continue;
        size_t i = s.hash & mask;
        while (bigger[i].text != 0) i = (i + 1) & mask;
        bigger[i] = s;
    }
    hashed.swap(bigger);
}

void ProbeAdd(ValueList& list, const Probe& p) {
    if (p.length == 0) return;
    if (!list.hashed.empty() && SlotFind(list, p).text != 0) return;
    if ((size_t{list.count} + 1) * 2 > list.hashed.size()) SlotsGrow(list.hashed);
    // A reference is 32 bits.
    const size_t at = list.texts.size();
    if (at + 1 + p.length > UINT32_MAX) throw std::bad_alloc();
    list.texts.resize(at + 1 + p.length);
    list.texts[at] = static_cast<char>(p.length);
    memcpy(list.texts.data() + at + 1, p.words, p.length);
    SlotFind(list, p) = ValueList::Slot{p.hash, static_cast<uint32_t>(at + 1)};
    ++list.count;
}

// Calls `each` with every text of the list from byte `from` of its texts on.
template <typename Each>
void TextsEach(const ValueList& list, size_t from, Each each) {
    for (size_t at = from; at < list.texts.size();) {
        const auto text = static_cast<uint32_t>(at + 1);
        each(text);
        at = text + TextLength(list, text);
    }
}

} // namespace

void ValueListAdd(ValueList& list, const char* text) {
    ProbeAdd(list, ProbeOf(text));
}

std::vector<std::string> ValueListTexts(const ValueList& list) {
    const char* texts = list.texts.data();
    auto textOf = [&list, texts](uint32_t t) {
        return std::string_view(texts + t, TextLength(list, t));
    };
    if (list.sortedEnd < list.texts.size()) {
        // std::string_view compares as unsigned bytes; the texts added are distinct from
        // those in order and from each other.
        auto before = [&textOf](uint32_t a, uint32_t b) { return textOf(a) < textOf(b); };
        std::vector<uint32_t> added;
        added.reserve(list.count - list.sorted.size());
        TextsEach(list, list.sortedEnd, [&added](uint32_t t) { added.push_back(t); });
        std::sort(added.begin(), added.end(), before);
        std::vector<uint32_t> merged;
        merged.reserve(list.count);
        std::merge(list.sorted.begin(), list.sorted.end(), added.begin(), added.end(),
                   std::back_inserter(merged), before);
        list.sorted.swap(merged);
        list.sortedEnd = static_cast<uint32_t>(list.texts.size());
    }
    std::vector<std::string> out;
    out.reserve(list.sorted.size());
    for (uint32_t t : list.sorted) out.emplace_back(textOf(t));
    return out;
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
// and a list of many texts is far larger than the cache, so each is asked for ahead, in
// batches: while one batch's fields are read (the records two batches ahead asked for) and
// their slots asked for, the texts that the slots of the batch before refer to are asked
// for, and the batch before that is looked up.
void ListCollect(const std::vector<InventoryRecord*>& order, int index, ValueList& list) {
    constexpr size_t kBatch = 16;
    constexpr size_t kStages = 3;
    Probe probes[kStages][kBatch];
    const size_t n = order.size();
    const size_t batches = (n + kBatch - 1) / kBatch;
    auto batchSize = [n](size_t k) { return std::min(n, (k + 1) * kBatch) - k * kBatch; };
    for (size_t i = 0; i < std::min(n, 2 * kBatch); ++i) RecordPrefetch(order[i]);
    for (size_t k = 0; k < batches + kStages - 1; ++k) {
        if (k < batches) {
            const size_t at = k * kBatch;
            const size_t end = at + batchSize(k);
            for (size_t i = end + kBatch; i < std::min(n, end + 2 * kBatch); ++i)
                RecordPrefetch(order[i]);
            Probe* batch = probes[k % kStages];
            for (size_t i = at; i < end; ++i) {
                Probe& p = batch[i - at];
                p = ProbeOf(RecordField(order[i], index));
                if (!list.hashed.empty())
                    __builtin_prefetch(&list.hashed[p.hash & (list.hashed.size() - 1)]);
            }
        }
        if (k >= 1 && k - 1 < batches && !list.hashed.empty()) {
            const Probe* batch = probes[(k - 1) % kStages];
            for (size_t i = 0; i < batchSize(k - 1); ++i) {
                const ValueList::Slot s = list.hashed[batch[i].hash & (list.hashed.size() - 1)];
                if (s.text != 0 && s.hash == batch[i].hash)
                    __builtin_prefetch(list.texts.data() + s.text - 1);
            }
        }
        if (k >= 2) {
            const Probe* batch = probes[(k - 2) % kStages];
            for (size_t i = 0; i < batchSize(k - 2); ++i) ProbeAdd(list, batch[i]);
        }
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
        if (to.count == 0) {
            std::swap(to, from);
        } else {
            TextsEach(from, 0, [&from, &to](uint32_t t) {
                ProbeAdd(to, ProbeOfBytes(from.texts.data() + t, TextLength(from, t)));
            });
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
