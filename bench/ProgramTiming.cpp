// Times the program's commands as a user meets them: the main window with its record table
// on the offscreen platform, each command sent through CommandDispatch as the menu sends it,
// timed from the dispatch until every posted event has run and the window has repainted.
// Dialogs are answered by the test runners, messages and file dialogs by a script.
//   build/bench/program_timing [records=1000000] [repetitions=5] [open|sheet]
// With "open" only File > Open is timed; with "sheet" File > Open and then the spreadsheet
// export and the import of the file it wrote (kept at TAVIMO_SHEET_KEEP's path when set).
// Prints one line per command: the median and every time, in seconds. The first Open reads
// into fresh memory, as a starting program does.
#include "BenchData.h"
#include "BenchDevices.h"
#include "db/RecordPool.h"

#include "app/ui/CommandDispatch.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ShellCommandTable.h"
#include "db/RecordList.h"
#include "exchange/ui/ExchangeCommandTable.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/QtWindowSystem.h"
#include "kit/ui/UserMessages.h"
#include "kit/ui/WindowSystemInstalled.h"
#include "print/ui/PrintCommandTable.h"
#include "settings/ui/SettingsCommandTable.h"
#include "support/DialogControls.h"
#include "support/ScriptedWindowSystem.h"
#include "views/TableFill.h"
#include "views/ui/AddChangeDialog.h"
#include "views/ui/RecordTable.h"
#include "views/ui/ViewsCommandTable.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The scripted system, but the refill is posted to the window and the clipboard is Qt's, as
// in the program.
class TimingWindowSystem : public ScriptedWindowSystem {
  public:
    QWidget* client = nullptr;
    void PostRefill() override {
        if (client) QCoreApplication::postEvent(client, new QEvent(UM_REFILL));
    }
    void ClipboardSetText(const std::string& text) override {
        QGuiApplication::clipboard()->setText(QtClipboardText(text));
    }
};

MainWindow* window = nullptr;

// The main window's record table; null before it has one.
TableView* Table() {
    return window ? RecordTableView(window->Client()->Table()) : nullptr;
}

// Runs what is pending until nothing is left, then draws the window.
void Idle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    Idle();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* name, std::vector<double> times) {
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-22s median %.3f s  (", name, sorted[sorted.size() / 2]);
    for (size_t i = 0; i < times.size(); ++i) std::printf("%s%.3f", i ? " " : "", times[i]);
    std::printf(")  rows %d\n", Table() ? Table()->RowCount() : -1);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    RecordMemorySettle();
    BenchDevicesFromEnvironment();
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char folder[] = "/tmp/tavimo-timing-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    const std::string source = BenchDatabaseFile(n);
    const std::string path = std::string(folder) + "/house.tav";
    if (std::system(("cp '" + source + "' '" + path + "'").c_str()) != 0) return 1;

    TimingWindowSystem ws;
    MainWindow main(&ws);
    BenchDocumentFresh(main.Doc());
    window = &main;
    ws.client = main.Client();
    main.resize(1000, 700);
    main.show();
    QCoreApplication::postEvent(main.Client(), new QEvent(UM_CREATETABLE));
    Idle();

    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        ws.FileNext(path);
        times.push_back(Seconds([&] { main.Dispatch(kCmdOpen); }));
    }
    Report("File > Open", times);
    if (argc > 3 && std::string(argv[3]) == "open") return 0;
    if (argc > 3 && std::string(argv[3]) == "sheet") {
        const std::string sheet = std::string(folder) + "/house.csv";
        times.clear();
        for (int i = 0; i < reps; ++i) {
            ws.FileNext(sheet);
            times.push_back(Seconds([&] { main.Dispatch(kCmdExportSpreadsheet); }));
        }
        Report("Export spreadsheet", times);
        times.clear();
        for (int i = 0; i < reps; ++i) {
            ws.FileNext(sheet);
            times.push_back(Seconds([&] { main.Dispatch(kCmdImportSpreadsheet); }));
        }
        Report("Import spreadsheet", times);
        for (const auto& e : ws.events)
            if (e.kind == "warning") std::printf("warning: %s\n", e.text.c_str());
        window = nullptr;
        WindowSystemInstall(nullptr);
        // TAVIMO_SHEET_KEEP=PATH keeps the spreadsheet written, to time other programs on it.
        if (const char* keep = std::getenv("TAVIMO_SHEET_KEEP")) std::rename(sheet.c_str(), keep);
        unlink(sheet.c_str());
        unlink(path.c_str());
        rmdir(folder);
        return 0;
    }

    // Add: the dialog stays open and each press of Add stores one more record.
    times.clear();
    DialogScriptSet<AddChangeDialog>([&](AddChangeDialog& d) {
        d.show();
        Idle();
        for (int i = 0; i < reps; ++i) {
            ControlOf<QLineEdit>(&d, 701)->setText(QStringLiteral("Television %1").arg(i));
            times.push_back(Seconds([&] { ControlOf<QPushButton>(&d, 729)->click(); }));
        }
    });
    main.Dispatch(kCmdAdd);
    DialogExecRunnerSet(nullptr);
    Idle();
    Report("Add (press)", times);

    // Change: the dialog on the highlighted row; each press of Change stores its Serial #.
    times.clear();
    DialogScriptSet<AddChangeDialog>([&](AddChangeDialog& d) {
        d.show();
        Idle();
        for (int i = 0; i < reps; ++i) {
            ControlOf<QLineEdit>(&d, 1202)->setText(QStringLiteral("S-%1").arg(i));
            times.push_back(Seconds([&] { ControlOf<QPushButton>(&d, 1229)->click(); }));
        }
    });
    main.Dispatch(kCmdChange);
    DialogExecRunnerSet(nullptr);
    Idle();
    Report("Change (press)", times);

    times.clear();
    for (int i = 0; i < reps; ++i) {
        Table()->Select(n / 2, n / 2);
        Idle();
        ws.AnswerNext(Answer::Yes);
        times.push_back(Seconds([&] { main.Dispatch(kCmdDelete); }));
    }
    Report("Delete (middle row)", times);

    // Undo and Redo of the deletes just made, one step each.
    times.clear();
    for (int i = 0; i < reps; ++i) times.push_back(Seconds([&] { main.Dispatch(kCmdUndo); }));
    Report("Undo (a delete)", times);
    times.clear();
    for (int i = 0; i < reps; ++i) times.push_back(Seconds([&] { main.Dispatch(kCmdRedo); }));
    Report("Redo (a delete)", times);

    DialogExecRunnerSet([](QDialog& d) {
        if (QPushButton* accept = ControlOf<QPushButton>(&d, 1434)) accept->click();
        if (QLineEdit* text = ControlOf<QLineEdit>(&d, 201)) {
            text->setText(QStringLiteral("no record holds this"));
            d.accept();
        }
        return d.result();
    });
    times.clear();
    for (int i = 0; i < reps; ++i)
        times.push_back(Seconds([&] { main.Dispatch(kCmdSortOrderSetup); }));
    Report("Sort Order accept", times);

    times.clear();
    for (int i = 0; i < reps; ++i) {
        Table()->Select(0, 0);
        Idle();
        times.push_back(Seconds([&] { main.Dispatch(kCmdFind); }));
    }
    Report("Find to the end", times);
    DialogExecRunnerSet(nullptr);

    times.clear();
    for (int i = 0; i < reps; ++i)
        times.push_back(Seconds([&] { main.Dispatch(kCmdPrintAllClipboard); }));
    Report("Print all to clipboard", times);

    times.clear();
    for (int i = 0; i < reps; ++i) times.push_back(Seconds([&] { main.Dispatch(kCmdSave); }));
    Report("File > Save", times);

    for (const auto& e : ws.events)
        if (e.kind == "warning") std::printf("warning: %s\n", e.text.c_str());
    window = nullptr;
    WindowSystemInstall(nullptr);
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
