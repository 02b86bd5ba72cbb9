// The row texts of the record table: columns laid out once per fill from the display
// sequence and the longest field texts, then one pre-formatted line per record.
#pragma once

#include "db/InventoryRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Settings;

// Longest row text; anything beyond is cut off.
constexpr size_t kTableRowMax = 1023;

struct TableCell {
    enum Kind { Text, Amount, Date };
    Kind kind;
    int field;     // record field index (Day for the date cell)
    int width;     // cell width including its trailing spaces
    int precision; // amount cells: decimal places
};

struct TableLayout {
    std::vector<TableCell> cells; // left to right
    size_t rowWidth = 0;          // sum of the cell widths
};

// Lays out the shown columns, measuring every record of the list (the viewed group does not
// matter here, so a column can be wider than anything it currently shows).
TableLayout TableLayoutBuild(InventoryRecord* anchor, const Settings& s);

// The row text of one record under a layout (at most kTableRowMax characters).
void TableRowBuild(const InventoryRecord* r, const TableLayout& layout, std::string& out);

// The rows that the table shows: the records of the viewed group in list order and the layout
// of their texts, measured in one walk of the list. A row's text is built when it is asked
// for.
struct TableShown {
    // The rows' records. When the view shows every record of a list that keeps its order,
    // the rows are that order itself (`order`), read only while the list is unchanged (the
    // change count below still holds), and `own` stays empty; otherwise they are `own`.
    std::vector<InventoryRecord*> own;
    const std::vector<InventoryRecord*>* order = nullptr;
    std::span<InventoryRecord* const> Rows() const {
        return order ? std::span<InventoryRecord* const>(*order)
                     : std::span<InventoryRecord* const>(own);
    }
    size_t Count() const { return Rows().size(); }
    TableLayout layout;
    // What the rows were built from: the list's first record, its change count and the
    // viewed groups.
    const InventoryRecord* first = nullptr;
    uint64_t listChange = 0;
    int viewFlags[kViewCount] = {};
};

// Builds `shown` from the list; false when memory ran out and only the first rows of the
// group are held. With `find`, *found is that record's row (-1 when it has none).
bool TableShownBuild(InventoryRecord* anchor, const Settings& s, TableShown& shown,
                     const InventoryRecord* find = nullptr, int* found = nullptr);
// The text of one row of `shown`.
std::string TableShownText(const TableShown& shown, int row);

// The rows of every record in the viewed group, in list order. When memory runs out, the
// rows built so far (the first of the group) and, through `whole`, false.
std::vector<std::string> TableRowsBuild(InventoryRecord* anchor, const Settings& s,
                                        bool* whole = nullptr);

// The leading decimal number of an amount text (sign, digits, ".", digits, exponent), read
// without regard to the locale; 0 when the text does not begin with one.
double AmountRead(const char* text);
// `value` with `precision` decimals, right-aligned in `width` characters (never cut).
void AmountAppend(std::string& out, double value, int width, int precision);
