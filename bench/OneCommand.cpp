// One command of the real main window, in a process of its own, so that every figure pays
// for fresh memory as a user's first command after start does:
//   one_command COMMAND DATABASE [FILE]
// The main window (offscreen unless QT_QPA_PLATFORM says otherwise) opens DATABASE through
// File > Open, unless COMMAND is open itself; then the command runs through the same
// dispatch as the menus, its dialogs answered by script, and the time from the command until
// every event it caused has been handled is printed as "COMMAND N ms" (N with one decimal).
// The process runs in a new temporary folder, which it removes. Commands:
//   open            File > Open of DATABASE, until the table shows its rows
//   fill            the table refill that follows every open and import
//   save            File > Save As to a new file
//   import-comma    File > Import > Comma Delimitted of FILE, every field at its place 1-16
//   import-columns  File > Import > Columns of data of FILE (as export-columns writes it)
//   export-comma    File > Export > Comma Delimitted, every field at its place 1-16
//   export-columns  File > Export > Columns of data, each field at its widest
//   resort          Setup > Sort Order accepted with Manufacturer, Date and Item
//   find            Search > Find of a text that no record holds, from the first row
//   add             Update > Add a record: one press of Add
//   delete          Update > Delete a record of the middle row, confirmed
//   print           Print > All Records to a port that is /dev/null
//   clipboard       Print > All Records > To Clipboard
// With FILE given to an export or to save, the written file is kept there.
#include "BenchData.h"
#include "BenchDevices.h"
#include "db/RecordPool.h"

#include "app/ui/CommandDispatch.h"
#include "app/ui/MainWindow.h"
#include "commands/CommandContext.h"
#include "db/RecordList.h"
#include "exchange/FieldLayout.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "settings/Settings.h"
#include "views/ui/AddChangeDialog.h"
#include "views/ui/RecordTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>

namespace {

// The Qt window system with every box and file dialog answered by script: file dialogs
// return the queued paths, questions are answered Yes (or Enter), messages are kept.
class BenchWindowSystem : public QtWindowSystem {
  public:
    void InfoMessage(const std::string& text) override { messages.push_back(text); }
    void WarningMessage(const std::string& text) override { messages.push_back(text); }
    Answer Question(const std::string&, const std::string&, QuestionButtons buttons) override {
        return buttons == QuestionButtons::EnterCancel ? Answer::Enter : Answer::Yes;
    }
    std::optional<std::string> FileDialog(const FileDialogRequest&) override {
        if (files.empty()) return std::nullopt;
        std::string path = files.front();
        files.pop_front();
        return path;
    }
    std::deque<std::string> files;
    std::vector<std::string> messages;
};

// The widths of the columnar layout: every field at its widest that a layout dialog takes.
int ColumnWidth(int field) {
    switch (static_cast<FieldId>(field)) {
    case FieldId::Day:
        return 2;
    case FieldId::Month:
        return 3;
    case FieldId::Year:
        return 4;
    case FieldId::Quantity:
        return 6;
    case FieldId::Description:
        return 80;
    default:
        return 32;
    }
}

// Answers a layout dialog: every field at its place (or, importing columns, at the column
// where the columnar export put it) and, in the columnar dialogs, at its width; then presses
// its action button (the default one).
int LayoutAnswer(QDialog& d) {
    const int id = d.objectName().toInt();
    const bool columns = id == 800 || id == 1600;
    const bool importColumns = id == 800;
    // Created in field order; in the columnar dialogs each field's width follows its place.
    const QList<QSpinBox*> spins = d.findChildren<QSpinBox*>();
    int column = 1;
    for (int f = 0; f < kFieldIdCount; ++f) {
        QSpinBox* position = spins.value(columns ? 2 * f : f);
        if (!position) break;
        position->setValue(importColumns ? column : f + 1);
        if (columns) spins.value(2 * f + 1)->setValue(ColumnWidth(f));
        column += ColumnWidth(f);
    }
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->isDefault()) b->click();
    return d.result();
}

// Handles every event that is waiting, posted ones included, until none is left.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void Click(QDialog& d, const char* id) {
    if (auto* b = d.findChild<QPushButton*>(QString::fromLatin1(id))) b->click();
}

double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from)
        .count();
}

int Usage() {
    std::fprintf(stderr, "usage: one_command COMMAND DATABASE [FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    RecordMemorySettle();
    BenchDevicesFromEnvironment();
    if (argc < 3 || argc > 4) return Usage();
    const std::string command = argv[1];
    const std::string database = QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString();
    const std::string file =
        argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath().toStdString() : "";
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tavimo-one-command-XXXXXX"));
    if (!folder.isValid() || chdir(folder.path().toLocal8Bit().constData()) != 0) return 1;
    const std::string here = folder.path().toStdString();

    BenchWindowSystem ws;
    WindowSystemInstall(&ws);
    MainWindow window(&ws);
    BenchDocumentFresh(window.Doc());
    ws.SetWindows(&window, window.Client());
    window.resize(1200, 800);
    window.show();
    QCoreApplication::postEvent(window.Client(), new QEvent(UM_CREATETABLE));
    Settle();

    auto run = [&](int id) {
        window.Dispatch(id);
        Settle();
    };
    if (command != "open") {
        ws.files.push_back(database);
        run(302);
        if (!window.Doc().anchor) {
            std::fprintf(stderr, "one_command: no records in %s\n", database.c_str());
            return 1;
        }
    }
    auto* table = qobject_cast<QAbstractItemView*>(window.Client()->Table());

    double ms = -1;
    auto timed = [&](int id) {
        const auto start = std::chrono::steady_clock::now();
        run(id);
        ms = Ms(start);
    };
    DialogExecRunnerSet(LayoutAnswer);
    if (command == "open") {
        ws.files.push_back(database);
        timed(302);
    } else if (command == "fill") {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::postEvent(window.Client(), new QEvent(UM_REFILL));
        Settle();
        ms = Ms(start);
    } else if (command == "save") {
        ws.files.push_back(file.empty() ? here + "/saved.tav" : file);
        timed(304);
    } else if (command == "import-comma" || command == "import-columns") {
        ws.files.push_back(file);
        timed(command == "import-comma" ? 308 : 309);
    } else if (command == "export-comma" || command == "export-columns") {
        ws.files.push_back(file.empty() ? here + "/export.txt" : file);
        timed(command == "export-comma" ? 310 : 311);
    } else if (command == "resort") {
        DialogExecRunnerSet([](QDialog& d) {
            Click(d, "1408"); // primary: Manufacturer
            Click(d, "1416"); // secondary: Date Purchased
            Click(d, "1423"); // tertiary: Item
            Click(d, "1434"); // Accept
            return d.result();
        });
        timed(803);
    } else if (command == "find") {
        DialogExecRunnerSet([](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("201"))->setText(QStringLiteral("no such text"));
            Click(d, "203");
            return d.result();
        });
        table->setCurrentIndex(table->model()->index(0, 0));
        timed(501);
    } else if (command == "add") {
        DialogExecRunnerSet([&](QDialog& dialog) {
            auto& d = static_cast<AddChangeDialog&>(dialog);
            static_cast<QLineEdit*>(d.Control(701))->setText(QStringLiteral("Television"));
            static_cast<QLineEdit*>(d.Control(702))->setText(QStringLiteral("SN-BENCH-1"));
            const auto start = std::chrono::steady_clock::now();
            static_cast<QPushButton*>(d.Control(729))->click();
            Settle();
            ms = Ms(start);
            return dialog.result();
        });
        run(401);
    } else if (command == "delete") {
        table->setCurrentIndex(table->model()->index(table->model()->rowCount() / 2, 0));
        timed(402);
    } else if (command == "print") {
        // The commands run as the main window runs them, with LPT1 on /dev/null.
        window.Ports().devices[0].path = "/dev/null";
        window.Doc().settings.PrinterPort = 1;
        timed(701);
    } else if (command == "clipboard") {
        timed(702);
    } else {
        return Usage();
    }
    DialogExecRunnerSet(nullptr);
    // What the command said (the Find's not-found message, a warning): shown, not judged.
    for (const std::string& m : ws.messages) std::fprintf(stderr, "message: %s\n", m.c_str());
    if (ms < 0) return 1;
    std::printf("%s %d records %.1f ms\n", command.c_str(), ListCount(window.Doc().anchor), ms);
    // The memory the process holds once the command is done, for the steady figures.
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                std::printf("resident %ld KiB\n", std::atol(line + 6));
        std::fclose(status);
    }
    std::fflush(stdout);
    WindowSystemInstall(nullptr);
    // The records and widgets go with the process; only the temporary folder is removed.
    folder.remove();
    _exit(0);
}
