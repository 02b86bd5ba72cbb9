// What the setup dialog tests share: a test document run in a temporary folder, a
// named database with its settings file beside it, a real record table in a parent window
// that owns the dialogs; controls are found by id through support/DialogControls.h.
#pragma once

#include "commands/SetupCommands.h"
#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "exchange/FieldLayout.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "settings/Settings.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/TableFill.h"
#include "views/ui/RecordTable.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListView>
#include <QtTest>

#include <memory>
#include <string>
#include <unistd.h>

struct SetupDialogScene {
    SetupDialogScene() {
        // The dialogs' Help buttons speak through the installed window system.
        WindowSystemInstall(&ws);
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) oldCwd = cwd;
        if (chdir(tmp.path().c_str()) != 0) qFatal("no temporary folder");
        doc.currentFileName = tmp.path() + "/house.tav";
        doc.settingsPath = tmp.path() + "/house.cnf";
        owner->resize(600, 300);
        table = static_cast<QListView*>(RecordTableCreate(owner.get()));
        table->resize(owner->size());
        owner->show();
        ctx.table = RecordTableView(table);
    }
    ~SetupDialogScene() {
        DialogExecRunnerSet(nullptr);
        owner.reset();
        WindowSystemInstall(nullptr);
        if (chdir(oldCwd.c_str()) != 0) qWarning("cannot go back");
    }

    std::string Global() const { return tmp.path() + "/tav.cnf"; }
    std::string Own() const { return tmp.path() + "/house.cnf"; }
    // Writes "tav.cnf" from the settings in memory, which the dialogs re-read on opening.
    void GlobalFileFromCurrent() { SettingsSaveCurrent(ctx, "tav.cnf"); }
    // Line `n` (from 1) of a settings file without its line end.
    static std::string Line(const std::string& path, int n) {
        const std::string text = ReadFile(path);
        size_t start = 0;
        for (int i = 1; i < n && start != std::string::npos; ++i) {
            start = text.find("\n\r", start);
            if (start != std::string::npos) start += 2;
        }
        if (start == std::string::npos) return "?";
        const size_t end = text.find("\n\r", start);
        return end == std::string::npos ? "?" : text.substr(start, end - start);
    }
    // Items in list order, all inserted under the current keys.
    void Load(std::initializer_list<std::pair<const char*, const char*>> itemsAndSerials) {
        for (const auto& [item, serial] : itemsAndSerials)
            doc.anchor = ListInsert(doc.anchor, MakeItem(item, serial), doc.settings.SortKeys);
        TableUpdate(ctx);
    }
    int TableSelection() const {
        const auto rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows[0].row();
    }
    void TableSelect(int row) {
        table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    QString Row(int row) const { return table->model()->index(row, 0).data().toString(); }

    TempDir tmp{"tavimo-setup-dialog"};
    std::string oldCwd;
    TestDocument t;
    Document& doc = t.doc;
    ScriptedWindowSystem& ws = t.ws;
    CommandContext& ctx = t.ctx;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    QListView* table = nullptr;
};
