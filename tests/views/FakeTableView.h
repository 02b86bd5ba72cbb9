// A record table for core tests: keeps the rows and the selection that the fill and the Find
// commands hand it, and lets a test move the selection as the user would. A test gives it to
// its context (`t.ctx.table = &view`).
#pragma once

#include "views/TableFill.h"

#include <new>
#include <string>
#include <vector>

class FakeTableView : public TableView {
  public:
    FakeTableView() = default;
    ~FakeTableView() override = default;
    FakeTableView(const FakeTableView&) = delete;
    FakeTableView& operator=(const FakeTableView&) = delete;

    // Keeps every row's text, as far as memory allows (the count is kept in any case).
    void SetRows(const TableShown& shown, int selected, int t, TableFont) override {
        count = static_cast<int>(shown.Count());
        rows.clear();
        try {
            for (int i = 0; i < count; ++i) rows.push_back(TableShownText(shown, i));
        } catch (const std::bad_alloc&) {
            rows.clear();
        }
        selection = selected;
        top = t;
        ++fills;
    }
    void Select(int row, int t) override {
        selection = row;
        top = t;
        ++shows;
    }
    int FirstSelectedRow() const override { return selection; }
    int RowCount() const override { return count; }
    void Show() override {}

    // The first word of the selected row (the Item with the default columns).
    std::string SelectedItem() const {
        if (selection < 0 || selection >= RowCount()) return "";
        const std::string& row = rows[static_cast<size_t>(selection)];
        return row.substr(0, row.find(' '));
    }

    std::vector<std::string> rows;
    int count = 0, selection = -1, top = -1, fills = 0, shows = 0;
};
