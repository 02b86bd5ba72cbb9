// What the program knows about a record's fields and the record table's columns, in one
// place: their ids and counts, the column-to-field map, the widths a layout may give them,
// every label and heading they are shown under, the sort keys and the month names.
//
// Adding a field starts here: its FieldId and its row of kFields; a column, its ColumnId and
// its row of kColumns; a sort key, its SortKey and its row of kSortKeys. The record itself
// (db/InventoryRecord.h) holds the bytes.
#pragma once

// ---- Record fields -------------------------------------------------------------------------

// The 22 text fields of a record in record (and file) order: the 16 user-editable fields of
// FieldId, the Photo, and one flag per group.
constexpr int kRecordFieldCount = 22;
constexpr int kFieldPhoto = 16;
constexpr int kFieldGroup1 = 17;

// The groups a record may belong to, and the views of the table: All, then one per group.
constexpr int kGroupCount = 5;
constexpr int kViewCount = kGroupCount + 1;
// The viewed group as the settings hold it: one flag per view (All, Group 1 .. Group 5), a
// record is shown when All is set or it belongs to a group whose flag is set.
using GroupView = int[kViewCount];

// The 16 user-editable fields: import, export and search use this order.
enum class FieldId : int {
    Item,
    Serial,
    Cost,
    Value,
    Day,
    Month,
    Year,
    Place,
    Street,
    CityStateZip,
    Quantity,
    Warranty,
    Manufacturer,
    InsPolicy,
    InsCompany,
    Description,
};
constexpr int kFieldIdCount = 16;

// How each field is named and labelled where it is shown one field at a time. The texts
// differ between places on purpose; each is kept as that place has always shown it.
struct FieldInfo {
    const char* name;             // in layout messages: "Serial Number"
    const char* recordLabel;      // in the Add and Change dialogs
    const char* importLabel;      // in the columnar import dialog
    const char* commaImportLabel; // in the comma-delimited import dialog
    const char* exportLabel;      // in the two export dialogs
    int widthLimit;               // widest a columnar layout may make it
    int widthOffered;             // highest width a layout dialog's spin offers
};

// Indexed by FieldId.
constexpr FieldInfo kFields[kFieldIdCount] = {
    {"Item", "Item", "Item", "Item", "Item", 32, 32},
    {"Serial Number", "Serial #", "Serial #", "Serial #", "Serial #", 32, 32},
    {"Price Paid", "Cost (new)", "Cost (new)", "Cost (new)", "Cost (new)", 32, 32},
    {"Replacement Cost", "Value (today)", "Value (today)", "Value (today)", "Value (today)", 32,
     32},
    {"Day", "Day", "Day", "Day", "Day", 32, 32},
    {"Month", "Month", "Month", "Month", "Month", 32, 32},
    {"Year", "Year", "Year", "Year", "Year", 32, 32},
    {"Place Purchased", "Place", "Place", "Place Bought", "Place", 32, 32},
    {"Street Address", "Street", "Street", "Street", "Street", 32, 32},
    {"City, State, Zip", "City State Zip", "City State Zip", "City State Zip", "City St Zip", 32,
     32},
    {"Quantity", "Quantity", "Quantity", "Quantity", "Quantity", 6, 6},
    {"Warranty Period", "Warranty Period", "Warranty", "Warranty", "Warranty", 32, 32},
    {"Manufacturer", "Manufacturer", "Manufacturer", "Manufacturer", "Manufacturer", 32, 32},
    {"Insurance Policy", "Ins Policy #", "Ins Policy #", "Ins Policy #", "Ins Policy #", 32, 32},
    {"Insurance Company", "Ins Company", "Ins Company", "Ins Company", "Ins Company", 32, 32},
    {"Description", "Description", "Description", "Description", "Description", 80, 255},
};

static_assert(static_cast<int>(FieldId::Description) + 1 == kFieldIdCount);
static_assert(
    [] {
        for (const FieldInfo& f : kFields)
            if (!f.name || !f.recordLabel || !f.importLabel || !f.commaImportLabel ||
                !f.exportLabel || f.widthLimit <= 0 || f.widthOffered < f.widthLimit)
                return false;
        return true;
    }(),
    "every field has its whole row");

constexpr const FieldInfo& FieldOf(FieldId f) {
    return kFields[static_cast<int>(f)];
}

// ---- Table and print columns ---------------------------------------------------------------

// The 14 columns of the record table and the print layout.
enum class ColumnId : int {
    Item,
    Serial,
    Cost,
    Value,
    Date,
    Place,
    Street,
    CityStateZip,
    Quantity,
    Warranty,
    Manufacturer,
    InsPolicy,
    InsCompany,
    Description,
};
constexpr int kColumnIdCount = 14;

// A column's place in the display sequence: 0 (not shown) to this.
constexpr int kDisplaySequenceMax = 16;

struct ColumnInfo {
    FieldId field;       // the record field it shows; the Date column starts at Day
    const char* label;   // in the Display and Print setup dialogs
    const char* heading; // printed above the column
};

// Indexed by ColumnId.
constexpr ColumnInfo kColumns[kColumnIdCount] = {
    {FieldId::Item, "Item", "Item"},
    {FieldId::Serial, "Serial #", "Serial #"},
    {FieldId::Cost, "Cost (new)", "Cost"},
    {FieldId::Value, "Value (today)", "Value"},
    {FieldId::Day, "Date", "Date Purchased"},
    {FieldId::Place, "Place", "Place Purchased"},
    {FieldId::Street, "Street", "Street Addr"},
    {FieldId::CityStateZip, "City St Zip", "City, State, Zip"},
    {FieldId::Quantity, "Quantity", "Quantity"},
    {FieldId::Warranty, "Warranty", "Warranty"},
    {FieldId::Manufacturer, "Manufacturer", "Manufacturer"},
    {FieldId::InsPolicy, "Ins Policy #", "Insurance Policy"},
    {FieldId::InsCompany, "Ins Company", "Insurance Co"},
    {FieldId::Description, "Description", "Description"},
};

static_assert(static_cast<int>(ColumnId::Description) + 1 == kColumnIdCount);
static_assert(
    [] {
        for (const ColumnInfo& c : kColumns)
            if (!c.label || !c.heading) return false;
        return true;
    }(),
    "every column has its whole row");

constexpr const ColumnInfo& ColumnOf(ColumnId c) {
    return kColumns[static_cast<int>(c)];
}
// The record field index a column shows.
constexpr int ColumnField(int column) {
    return static_cast<int>(kColumns[column].field);
}

// ---- Sort keys -----------------------------------------------------------------------------

// The 12 sortable fields, numbered as stored in the settings file.
enum class SortKey : int {
    Item = 1,
    Serial,
    Cost,
    Value,
    Date,
    Place,
    Quantity,
    Warranty,
    Manufacturer,
    InsPolicy,
    InsCompany,
    Description,
};
constexpr int kSortKeyCount = 12;
// Primary, secondary and tertiary.
constexpr int kSortLevelCount = 3;
// The keys a list is sorted by, as the settings hold them: the primary, secondary and
// tertiary SortKey numbers.
using SortKeyOrder = int[kSortLevelCount];

struct SortKeyInfo {
    FieldId field;     // the record field compared; Date compares year, month and day
    const char* label; // in the Sort Order setup dialog
};

// Indexed by SortKey number minus one.
constexpr SortKeyInfo kSortKeys[kSortKeyCount] = {
    {FieldId::Item, "Item"},
    {FieldId::Serial, "Serial #"},
    {FieldId::Cost, "Cost (new)"},
    {FieldId::Value, "Value (today)"},
    {FieldId::Day, "Date Purchased"},
    {FieldId::Place, "Place Purchased"},
    {FieldId::Quantity, "Quantity"},
    {FieldId::Warranty, "Warranty"},
    {FieldId::Manufacturer, "Manufacturer"},
    {FieldId::InsPolicy, "Ins Policy #"},
    {FieldId::InsCompany, "Ins Company"},
    {FieldId::Description, "Description"},
};

static_assert(static_cast<int>(SortKey::Description) == kSortKeyCount);
static_assert(
    [] {
        for (const SortKeyInfo& k : kSortKeys)
            if (!k.label) return false;
        return true;
    }(),
    "every sort key has its whole row");

constexpr const SortKeyInfo& SortKeyOf(int key) {
    return kSortKeys[key - 1];
}

// ---- Months --------------------------------------------------------------------------------

// The Month field's texts, January first.
constexpr int kMonthCount = 12;
constexpr const char* kMonthNames[kMonthCount] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
