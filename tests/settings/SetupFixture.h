// What the setup tests share: a test document with default settings, run in a temporary
// folder (where "tav.cnf" lands), a database with its own settings file there,
// and a table view that records each fill.
#pragma once

#include "commands/SetupCommands.h"
#include "db/TestRecords.h"
#include "exchange/FieldLayout.h"
#include "settings/Settings.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/TableFill.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class RecordingTableView : public TableView {
  public:
    void SetRows(const TableShown& shown, int selected, int, TableFont f) override {
        rows.clear();
        for (int i = 0; i < static_cast<int>(shown.Count()); ++i)
            rows.push_back(TableShownText(shown, i));
        selection = selected;
        font = f;
        ++fills;
    }
    void Select(int row, int) override { selection = row; }
    int FirstSelectedRow() const override { return selection; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    void Show() override {}

    std::vector<std::string> rows;
    int selection = -1, fills = 0;
    TableFont font = TableFont::Medium;
};

class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(tmp.path().c_str()), 0);
        // A named database whose settings file lies beside it.
        doc.currentFileName = tmp.path() + "/house.tav";
        doc.settingsPath = tmp.path() + "/house.cnf";
        ctx.table = &view;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        ASSERT_TRUE(tmp.Remove());
    }

    // Line `n` (from 1) of a settings file, without its line end; "?" when it has none.
    static std::string Line(const std::string& path, int n) {
        const std::string text = ReadFile(path);
        size_t start = 0;
        for (int i = 1; i < n; ++i) {
            start = text.find("\n\r", start);
            if (start == std::string::npos) return "?";
            start += 2;
        }
        const size_t end = text.find("\n\r", start);
        return end == std::string::npos ? "?" : text.substr(start, end - start);
    }
    std::string Global() const { return tmp.path() + "/tav.cnf"; }
    std::string Own() const { return tmp.path() + "/house.cnf"; }

    // Writes "tav.cnf" from the current settings and then changes them in memory only, so a
    // dialog's opening has something to re-read.
    void GlobalFileFromCurrent() { ASSERT_TRUE(SettingsSaveCurrent(ctx, "tav.cnf")); }

    TempDir tmp{"tavimo-setup"};
    std::string oldCwd;
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    RecordingTableView view;
};
