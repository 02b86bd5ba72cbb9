// A record table for core tests: keeps the rows and the selection that the fill and the Find
// commands hand it, and lets a test move the selection as the user would.
#pragma once

#include "views/TableFill.h"

#include <string>
#include <vector>

class FakeTableView : public TableView {
  public:
    FakeTableView() { TableViewInstall(this); }
    ~FakeTableView() override { TableViewInstall(nullptr); }

    void SetRows(std::vector<std::string> r, int selected, int t, TableFont) override {
        rows = std::move(r);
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
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void Show() override {}

    // The first word of the selected row (the Item with the default columns).
    std::string SelectedItem() const {
        if (selection < 0 || selection >= RowCount()) return "";
        const std::string& row = rows[static_cast<size_t>(selection)];
        return row.substr(0, row.find(' '));
    }

    std::vector<std::string> rows;
    int selection = -1, top = -1, fills = 0, shows = 0;
};
