#include "views/ItemProof.h"

#include "db/Cp437.h"
#include "db/InventoryRecord.h"
#include "db/RecordList.h"

#include <algorithm>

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
    return "";
}

ItemProof ItemProofOf(const InventoryRecord* r, const std::vector<ItemFile>& files) {
    ItemProof p;
    for (const ItemFile& f : files) {
        if (!f.exists) continue;
        if (f.receipt)
            p.has[static_cast<int>(ProofKind::Receipt)] = true;
        else if (f.kind == ItemFileKind::Image)
            p.has[static_cast<int>(ProofKind::Photo)] = true;
    }
    const char* serial = RecordField(r, FieldId::Serial);
    while (*serial == ' ') ++serial;
    p.has[static_cast<int>(ProofKind::Serial)] = *serial != '\0';
    p.has[static_cast<int>(ProofKind::PurchaseDate)] = RecordPurchaseDate(r).has_value();
    return p;
}

std::vector<ProofLackRow> ItemsLackingProof(InventoryRecord* first, const GroupView& view,
                                            const ItemFilesPlace& place, PhotoFolderIndex& index) {
    std::vector<ProofLackRow> rows;
    const std::vector<ItemFile> none;
    for (InventoryRecord* r = first; r; r = r->next) {
        if (!InViewedGroup(r, view)) continue;
        const char* photo = RecordField(r, kFieldPhoto);
        const ItemProof proof =
            ItemProofOf(r, *photo ? ItemFilesList(photo, *place.settings, place.databasePath,
                                                  place.workingFolder, index)
                                  : none);
        if (proof.Complete()) continue;
        rows.push_back({r, Cp437ToUtf8(RecordField(r, FieldId::Item)), proof});
    }
    return rows;
}

std::string ProofLackText(const ItemProof& proof) {
    std::string out;
    for (int k = 0; k < kProofKindCount; ++k) {
        if (proof.has[k]) continue;
        if (!out.empty()) out += ", ";
        out += std::string("no ") + ProofKindName(static_cast<ProofKind>(k));
    }
    return out;
}

std::vector<WarrantyRow> WarrantiesEnding(InventoryRecord* first, const GroupView& view,
                                          const CivilDate& today, int days) {
    std::vector<WarrantyRow> ending, unread;
    for (InventoryRecord* r = first; r; r = r->next) {
        const char* text = RecordField(r, FieldId::Warranty);
        if (*text == '\0' || !InViewedGroup(r, view)) continue;
        const WarrantyState w = RecordWarranty(r, today);
        const bool soon = w.kind == WarrantyKind::Period && w.hasDate && w.daysLeft <= days;
        const bool unknown =
            w.kind == WarrantyKind::Unreadable || (w.kind == WarrantyKind::Period && !w.hasDate);
        if (!soon && !unknown) continue;
        (soon ? ending : unread)
            .push_back({r, Cp437ToUtf8(RecordField(r, FieldId::Item)), Cp437ToUtf8(text), w});
    }
    std::stable_sort(ending.begin(), ending.end(), [](const WarrantyRow& a, const WarrantyRow& b) {
        return a.state.end < b.state.end;
    });
    ending.insert(ending.end(), unread.begin(), unread.end());
    return ending;
}

int WarrantiesEndingSoon(const InventoryRecord* first, const CivilDate& today, int days) {
    int n = 0;
    for (const InventoryRecord* r = first; r; r = r->next) {
        if (*RecordField(r, FieldId::Warranty) == '\0') continue;
        const WarrantyState w = RecordWarranty(r, today);
        if (w.kind == WarrantyKind::Period && w.hasDate && w.daysLeft >= 0 && w.daysLeft <= days)
            ++n;
    }
    return n;
}
