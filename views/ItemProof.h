// What proof a record has for a claim (a photo, a serial number, a purchase date, a receipt),
// and the two lists of the Search menu built on it and on the warranty reader: the items
// whose warranty ends soon or has ended, and the items lacking proof. Both walk the records
// of the viewed group once, the photo folders read once (PhotoFolderIndex), each Warranty
// text read once.
#pragma once

#include "settings/ItemFiles.h"
#include "views/Warranty.h"

#include <string>
#include <vector>

struct InventoryRecord;

enum class ProofKind { Photo, Serial, PurchaseDate, Receipt };
constexpr int kProofKindCount = 4;
// "photo", "serial number", "purchase date", "receipt".
const char* ProofKindName(ProofKind k);

// A record's proof, with its files (ItemFilesList).
struct ItemProof {
    bool has[kProofKindCount] = {};
    bool Complete() const { return has[0] && has[1] && has[2] && has[3]; }
};
// A photo: a file of the item that is there, is a picture and is no receipt. A receipt: a
// file of the item that is there and is one (ItemFile::receipt).
ItemProof ItemProofOf(const InventoryRecord* r, const std::vector<ItemFile>& files);

// Where the lists look for the records' files.
struct ItemFilesPlace {
    const Settings* settings = nullptr;
    std::string databasePath;
    std::string workingFolder;
};

struct ProofLackRow {
    InventoryRecord* record = nullptr;
    ItemProof proof;
};
// The records of the viewed group lacking some proof, in list order from `first` on.
std::vector<ProofLackRow> ItemsLackingProof(InventoryRecord* first, const GroupView& view,
                                            const ItemFilesPlace& place, PhotoFolderIndex& index);
// "no photo, no receipt".
std::string ProofLackText(const ItemProof& proof);

struct WarrantyRow {
    InventoryRecord* record = nullptr;
    WarrantyState state;
};
// The texts a list shows of its rows' records, as UTF-8: the Item and the Warranty. (Rows
// hold only the record, so that a list of a million is quick to make.)
std::string ListItemText(const InventoryRecord* r);
std::string ListWarrantyText(const InventoryRecord* r);
// The records of the viewed group whose warranty has ended or ends within `days` of `today`,
// by their end dates (then list order); after them, those whose Warranty text could not be
// read or has no purchase date to count from, in list order.
std::vector<WarrantyRow> WarrantiesEnding(InventoryRecord* first, const GroupView& view,
                                          const CivilDate& today, int days);
// The number of records (of any group) whose warranty ends from `today` to `days` later:
// the note when a database opens.
int WarrantiesEndingSoon(const InventoryRecord* first, const CivilDate& today, int days);
