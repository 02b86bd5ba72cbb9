// Every file dialog of File, Import, Export and the insurance report starts in the folder of
// the open database, whatever the program's working folder, with its own name or pattern;
// with no database open, in the working folder. A folder dialog lists folders alone.
#include "commands/ExchangeCommands.h"
#include "commands/FileCommands.h"
#include "commands/PrintCommands.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "support/TestDocument.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Runs Qt's own file dialogs without a user and reads back what they would show. A runner set with
// DialogExecRunnerSet receives the dialog that a command or QtWindowSystem::FileDialog opens,
// notes its folder, filter, name or mode, and answers with Accepted or Rejected. The runner, the
// installed window system and the working folder outlive a single call, so the first test puts
// them back at its end, and both clear the runner before the locals it refers to go away.
class FileDialogFolderTest : public QObject {
    Q_OBJECT

  private slots:
    void everyFileDialogStartsInTheDatabasesFolder() {
        // Two separate folders keep the expected answers apart: a dialog that ignored the database
        // would start in work and fail the comparison on the first pass.
        QTemporaryDir work, top;
        // Dots and a space in the folders: only the file name's dots count.
        const QString inventory = top.filePath(QStringLiteral("ann.lee/my house.d"));
        // mkpath makes both levels, ann.lee and my house.d, where a plain mkdir would fail on the
        // missing parent.
        QVERIFY(QDir().mkpath(inventory));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work.path());

        TestDocument t;
        QtWindowSystem qws;
        WindowSystemInstall(&qws);
        CommandContext ctx{t.doc, qws};
        const struct {
            const char* dialog;
            void (*run)(CommandContext&);
            QString filter; // the name filter the dialog shows
            bool named;     // it shows the database's file name
        } cases[] = {
            {"Open", [](CommandContext& c) { FileOpenCommand(c); }, QStringLiteral("*.TAV"), false},
            {"Save As", [](CommandContext& c) { FileSaveAsCommand(c); }, QString(), true},
            {"Import", [](CommandContext& c) { ImportCommand(c, LayoutKind::Comma); },
             QStringLiteral("*.*"), false},
            {"Export", [](CommandContext& c) { ExportCommand(c, LayoutKind::Columns); },
             QStringLiteral("*.*"), false},
            {"Spreadsheet import", [](CommandContext& c) { SpreadsheetImportCommand(c); },
             QStringLiteral("*.csv"), false},
            {"Spreadsheet export", [](CommandContext& c) { SpreadsheetExportCommand(c); },
             QStringLiteral("*.csv"), false},
            {"Insurance report", [](CommandContext& c) { ReportFileAsk(c); },
             QStringLiteral("*.pdf"), false},
        };
        // The second pass uses a null QString, which gives an empty currentFileName and so stands
        // for no open database; the expected folder then turns from inventory to work.
        for (const QString& database : {inventory + QStringLiteral("/house.tav"), QString()}) {
            t.doc.currentFileName = QFile::encodeName(database).toStdString();
            const QString folder = database.isEmpty() ? work.path() : inventory;
            for (const auto& c : cases) {
                QString shownFolder, shownFilter, shownName;
                // Set back for each case, so a command that opens no file dialog fails at the
                // check of ran rather than on empty strings.
                bool ran = false;
                // The lambda refers to variables of this turn of the loop, so a new one is set
                // before each run.
                DialogExecRunnerSet([&](QDialog& d) {
                    auto* files = qobject_cast<QFileDialog*>(&d);
                    // Another kind of dialog is dismissed and leaves ran as it was.
                    if (!files) return int(QDialog::Rejected);
                    ran = true;
                    files->show();
                    shownFolder = files->directory().absolutePath();
                    shownFilter = files->nameFilters().value(0);
                    // fileNameEdit is the object name inside Qt's own dialog. If it is not found,
                    // shownName stays empty, which fails the Save As case that expects house.tav.
                    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        shownName = name->text();
                    // Rejected makes the command see a cancelled dialog, so no file has to exist
                    // for it.
                    return int(QDialog::Rejected);
                });
                c.run(ctx);
                const QByteArray what = QByteArray(c.dialog) + " with " + database.toUtf8();
                QVERIFY2(ran, what.constData());
                QVERIFY2(shownFolder == QDir(folder).absolutePath(),
                         (what + " starts in " + shownFolder.toUtf8()).constData());
                // Save As has an empty filter in the table, so its filter is left unchecked.
                if (!c.filter.isEmpty()) QCOMPARE(shownFilter, c.filter);
                if (c.named)
                    QCOMPARE(shownName,
                             database.isEmpty() ? QString() : QStringLiteral("house.tav"));
            }
        }
        DialogExecRunnerSet(nullptr);
        WindowSystemInstall(nullptr);
        QDir::setCurrent(previous);
    }

    // Restore Backup's folder dialog lists folders only and gives the folder chosen.
    void aFolderDialogChoosesAFolder() {
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("into")));
        QtWindowSystem qws;
        FileDialogRequest request;
        request.chooseFolder = true;
        request.title = "Restore Into Folder";
        request.folder = QFile::encodeName(top.path()).toStdString();
        bool folders = false;
        DialogExecRunnerSet([&](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files) return int(QDialog::Rejected);
            // Both are needed: in Directory mode alone Qt may still list files beside the folders,
            // and ShowDirsOnly takes them out.
            folders = files->fileMode() == QFileDialog::Directory &&
                      files->testOption(QFileDialog::ShowDirsOnly);
            // Picks the subfolder as a user would, so the result can be told from the starting
            // folder, top.
            files->selectFile(top.filePath(QStringLiteral("into")));
            return int(QDialog::Accepted);
        });
        const std::optional<std::string> chosen = qws.FileDialog(request);
        DialogExecRunnerSet(nullptr);
        QVERIFY(folders);
        // QVERIFY leaves the test when the optional is empty, so the next line dereferences a held
        // value.
        QVERIFY(chosen);
        QCOMPARE(QString::fromStdString(*chosen), top.filePath(QStringLiteral("into")));
    }
};

QTEST_MAIN(FileDialogFolderTest)
#include "FileDialogFolderTest.moc"
