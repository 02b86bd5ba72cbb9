/*
 * Judges each record's proof and warranty, and makes the lists and the count drawn from them. The
 * list makers walk the linked records from the given first one, skip those outside the viewed
 * group, and return rows that point at the records, so the records must outlive the rows. Warranty
 * texts go through a cache of read periods, and each period is then combined with the record's
 * purchase date and today. The count at opening applies the same steps to every group and may
 * split the work among threads.
 */
#include "views/ItemProof.h"

#include "db/Cp437.h"
#include "db/InventoryRecord.h"
#include "db/ParallelChunks.h"
#include "db/RecordList.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Asks the processor for the memory of these fields of `r` ahead of their use.
void Prefetch(const InventoryRecord* r, std::initializer_list<int> fields) {
    // Only a hint to the processor: leaving it out changes speed, not results.
    for (int f : fields) __builtin_prefetch(RecordField(r, f));
}

} // namespace

const char* ProofKindName(ProofKind k) {
    switch (k) {
    case ProofKind::Photo:
        return "photo";
    case ProofKind::Serial:
        return "serial number";
    case ProofKind::PurchaseDate:
        return "purchase date";
    case ProofKind::Receipt:
        return "receipt";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

ItemProof ItemProofOf(const InventoryRecord* r, const std::vector<ItemFile>& files) {
    ItemProof p;
    for (const ItemFile& f : files) {
        if (!f.exists) continue;
        // The receipt test comes first, so a picture marked as a receipt proves the receipt and
        // not the photo.
        if (f.receipt)
            p.has[static_cast<int>(ProofKind::Receipt)] = true;
        else if (f.kind == ItemFileKind::Image)
            p.has[static_cast<int>(ProofKind::Photo)] = true;
    }
    // Leading spaces are skipped so that a serial number of spaces alone counts as missing.
    const char* serial = RecordField(r, FieldId::Serial);
    while (*serial == ' ') ++serial;
    p.has[static_cast<int>(ProofKind::Serial)] = *serial != '\0';
    p.has[static_cast<int>(ProofKind::PurchaseDate)] = RecordPurchaseDate(r).has_value();
    return p;
}

std::vector<ProofLackRow> ItemsLackingProof(InventoryRecord* first, const GroupView& view,
                                            const ItemFilesPlace& place, PhotoFolderIndex& index) {
    std::vector<ProofLackRow> rows;
    for (InventoryRecord* r = first; r; r = r->next) {
        // The records lie in the pool in file order but are linked in sort order: the next
        // one's fields are asked for while this one is looked at.
        if (r->next)
            Prefetch(r->next, {kFieldPhoto, static_cast<int>(FieldId::Serial),
                               static_cast<int>(FieldId::Day), kFieldGroup1});
        if (!InViewedGroup(r, view)) continue;
        const ItemFilesKinds files =
            ItemFilesKindsOf(RecordField(r, kFieldPhoto), *place.settings, place.databasePath,
                             place.workingFolder, index);
        // The empty file list leaves only the serial number and purchase date to be judged here;
        // photo and receipt are filled in from the folder index just below.
        ItemProof proof = ItemProofOf(r, {});
        proof.has[static_cast<int>(ProofKind::Photo)] = files.photo;
        proof.has[static_cast<int>(ProofKind::Receipt)] = files.receipt;
        if (proof.Complete()) continue;
        rows.push_back({r, proof});
    }
    return rows;
}

// Names the missing kinds in the order of ProofKind; complete proof gives an empty text.
std::string ProofLackText(const ItemProof& proof) {
    std::string out;
    for (int k = 0; k < kProofKindCount; ++k) {
        if (proof.has[k]) continue;
        if (!out.empty()) out += ", ";
        out += std::string("no ") + ProofKindName(static_cast<ProofKind>(k));
    }
    return out;
}

std::string ListItemText(const InventoryRecord* r) {
    return Cp437ToUtf8(RecordField(r, FieldId::Item));
}

std::string ListWarrantyText(const InventoryRecord* r) {
    return Cp437ToUtf8(RecordField(r, FieldId::Warranty));
}

namespace {

// Each Warranty text read once for all the records that hold it (the texts stay in their
// records while the list is made).
class PeriodsRead {
  public:
    // The returned reference stays valid while more texts are added, because an unordered_map does
    // not move its elements when it grows.
    const WarrantyPeriod& Of(const char* text) {
        const std::string_view key(text);
        const auto found = read_.find(key);
        if (found != read_.end()) return found->second;
        return read_.emplace(key, WarrantyRead(text)).first->second;
    }

  private:
    // The keys are views into the records' own Warranty fields, so those fields must not change or
    // be freed while this cache is in use.
    std::unordered_map<std::string_view, WarrantyPeriod> read_;
};

// Only a Period gets an end date. Without a purchase date hasDate stays false, and end and
// daysLeft must not be relied on. An end of 20 Jan 2027 seen from 4 Jan 2027 gives daysLeft 16.
WarrantyState StateOf(const InventoryRecord* r, const WarrantyPeriod& period,
                      const CivilDate& today) {
    WarrantyState w;
    w.kind = period.kind;
    if (w.kind != WarrantyKind::Period) return w;
    const std::optional<CivilDate> bought = RecordPurchaseDate(r);
    w.hasDate = bought.has_value();
    if (bought) {
        w.end = WarrantyEnd(*bought, period);
        w.daysLeft = DaysFromCivil(w.end) - DaysFromCivil(today);
    }
    return w;
}

} // namespace

std::vector<WarrantyRow> WarrantiesEnding(InventoryRecord* first, const GroupView& view,
                                          const CivilDate& today, int days) {
    std::vector<WarrantyRow> ending, unread;
    PeriodsRead periods;
    for (InventoryRecord* r = first; r; r = r->next) {
        if (r->next)
            Prefetch(r->next, {static_cast<int>(FieldId::Warranty), static_cast<int>(FieldId::Day),
                               kFieldGroup1});
        const char* text = RecordField(r, FieldId::Warranty);
        if (*text == '\0' || !InViewedGroup(r, view)) continue;
        const WarrantyPeriod& period = periods.Of(text);
        if (period.kind == WarrantyKind::None || period.kind == WarrantyKind::Lifetime) continue;
        const WarrantyState w = StateOf(r, period, today);
        // There is no lower bound, so warranties already ended, with negative daysLeft, are taken
        // too.
        const bool soon = w.kind == WarrantyKind::Period && w.hasDate && w.daysLeft <= days;
        const bool unknown =
            w.kind == WarrantyKind::Unreadable || (w.kind == WarrantyKind::Period && !w.hasDate);
        if (!soon && !unknown) continue;
        (soon ? ending : unread).push_back({r, w});
    }
    // A stable sort keeps records with the same end date in list order.
    std::stable_sort(ending.begin(), ending.end(), [](const WarrantyRow& a, const WarrantyRow& b) {
        return a.state.end < b.state.end;
    });
    ending.insert(ending.end(), unread.begin(), unread.end());
    return ending;
}

int WarrantiesEndingSoon(const InventoryRecord* first, const CivilDate& today, int days) {
    // Both ways of counting below use this one test. The cache is a parameter so that each thread
    // can bring its own and none is shared.
    auto ending = [&today, days](const InventoryRecord* r, PeriodsRead& periods) {
        const char* text = RecordField(r, FieldId::Warranty);
        if (*text == '\0') return false;
        const WarrantyPeriod& period = periods.Of(text);
        if (period.kind != WarrantyKind::Period) return false;
        const WarrantyState w = StateOf(r, period, today);
        // Unlike the list above, the count wants daysLeft of at least 0, which leaves out
        // warranties that have ended.
        return w.kind == WarrantyKind::Period && w.hasDate && w.daysLeft >= 0 && w.daysLeft <= days;
    };
    // A long list is counted a chunk at a time on several threads (it runs as a database
    // opens), each with its own cache of the periods read.
    constexpr size_t kChunk = size_t{1} << 15;
    const std::vector<InventoryRecord*>* order = ListOrder(const_cast<InventoryRecord*>(first));
    // Threads are used only from two full chunks on, that is 65536 records; a shorter list, or one
    // without an order array, is counted in the plain loop at the end.
    if (order && order->size() >= 2 * kChunk) {
        // Rounded up so that a partial chunk is counted: 70000 records make 3 chunks, the last
        // holding 4464.
        const size_t n = order->size(), chunks = (n + kChunk - 1) / kChunk;
        try {
            // Each chunk adds only to its own element, so the threads need no lock; the elements
            // are summed after the run.
            std::vector<int> counts(chunks, 0);
            ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
                PeriodsRead periods;
                const size_t to = std::min(n, (c + 1) * kChunk);
                for (size_t i = c * kChunk; i < to; ++i) {
                    RecordsAhead(order->data() + i, to - i);
                    if (ending((*order)[i], periods)) ++counts[c];
                }
            });
            int total = 0;
            for (int k : counts) total += k;
            return total;
        } catch (const std::bad_alloc&) {
            // Counted one record after another below.
        }
    }
    // Starts again from zero, so whatever the threads had counted before an allocation failed is
    // dropped and no record is counted twice.
    int n = 0;
    PeriodsRead periods;
    for (const InventoryRecord* r = first; r; r = r->next)
        if (ending(r, periods)) ++n;
    return n;
}
