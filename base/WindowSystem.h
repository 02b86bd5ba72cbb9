// What the commands need from the window system, behind one small interface: message boxes,
// file dialogs, the clipboard, the wait pointer, program start, device open, the print dialog
// and the pages it prints on. The program passes the Qt implementation to its commands;
// tests pass a scripted one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The main window's placement as the settings store it: Flags, Height, Width, Y, X.
constexpr int kPlacementCount = 5;
enum { kPlaceFlags, kPlaceHeight, kPlaceWidth, kPlaceY, kPlaceX };

enum class QuestionButtons { EnterCancel, YesNo, YesNoCancel };
// Dismissed: the question was left with Escape or its window's close box, without pressing a
// button; a question that can throw work away then goes back with nothing saved or discarded.
enum class Answer { Enter, Cancel, Yes, No, Dismissed };

struct FileDialogRequest {
    bool save = false;         // Save As dialog rather than Open
    std::string title;         // dialog title
    std::string okText;        // text of the OK button
    std::string initialName;   // file name field (a pattern acts as the filter)
    int helpPanel = 0;         // panel the Help button shows
    std::string folder;        // where it starts when the name names no folder; "": the current
    bool chooseFolder = false; // chooses a folder (listing only folders) rather than a file
    bool many = false;         // several existing files may be chosen at once (FileDialogMany)
};

// The standard print dialog of the desktop's printing system.
struct PrintDialogRequest {
    std::string title; // the job's name, as the printing system lists it
    int pageCount = 0; // sheets of the job: the bounds of the page range
};
// What the user chose in it.
struct PrintChoice {
    std::string printer; // the printer's name, or the path of the PDF file
    bool toFile = false; // Print to File (PDF)
    int fromPage = 0;    // the page range, 1 = the first sheet; 0 to 0 prints every sheet
    int toPage = 0;
};

// The sheets of a print job as the chosen printer draws them: a grid of character cells,
// the same on every sheet, one byte of code page 437 to a cell.
class PageTarget {
  public:
    virtual ~PageTarget() = default;
    // Begins the job on its first sheet, with `columns` by `rows` cells fitted to the
    // printable area; false when the printer or file cannot take it.
    virtual bool Begin(int columns, int rows) = 0;
    // Ends the sheet and begins the next; false on failure.
    virtual bool PageNew() = 0;
    // Draws a line of text in row `row` (0 = top), its first byte in the first column.
    virtual void Text(int row, std::string_view cp437) = 0;
    // Ends the job and hands it over: the PDF file in place, or the job queued at the
    // printer; false on failure.
    virtual bool End() = 0;
    // Drops the job: nothing is queued and no file is left behind.
    virtual void Abort() = 0;
    // Why the last call failed, a sentence for the user.
    virtual std::string Error() const = 0;
};

// Progress of a long job, shown once it has run for about a second, with a Cancel button.
class ProgressMonitor {
  public:
    virtual ~ProgressMonitor() = default;
    // `done` of the steps are done; false once the user has pressed Cancel.
    virtual bool Step(int done) = 0;
};

// Texts given to the boxes and the title are UTF-8 (program texts, file paths); a text that
// is not valid UTF-8 is shown as code page 437 (record texts).
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    // Modal boxes with caption "Tavimo/2" and one OK button.
    virtual void InfoMessage(const std::string& text) = 0;
    virtual void WarningMessage(const std::string& text) = 0;
    // A modal question with the question icon; `caption` may be empty.
    virtual Answer Question(const std::string& caption, const std::string& text,
                            QuestionButtons buttons) = 0;
    // The standard Open or Save As dialog; the chosen full path, or nothing on cancel.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;
    // The Open dialog choosing one or more existing files (`request.many`); their full paths
    // in the order chosen, or none on cancel. Without a dialog of its own, FileDialog's one.
    virtual std::vector<std::string> FileDialogMany(const FileDialogRequest& request) {
        const std::optional<std::string> one = FileDialog(request);
        return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
    }
    // Places CP437 text on the clipboard.
    virtual void ClipboardSetText(const std::string& text) = 0;
    // Shows the wait pointer (true) or the normal arrow again (false).
    virtual void WaitPointer(bool wait) = 0;
    // Starts a program without waiting: 0 when started, otherwise the system's error number.
    virtual int ProgramStart(const std::string& program, const std::string& argument) = 0;
    // A help panel by number.
    virtual void HelpPanelShow(int panel) = 0;
    // Posts the table refill to the main window (handled after the current command).
    virtual void PostRefill() = 0;
    // Sets the main window's title text.
    virtual void TitleSet(const std::string& title) = 0;
    // The print dialog; the choice, or nothing on Cancel. It starts from the choice made
    // last (printer, paper, file name) for as long as the program runs.
    virtual std::optional<PrintChoice> PrintDialog(const PrintDialogRequest& request) = 0;
    // The sheets of the printer that the print dialog chose last; null when there is none.
    virtual std::unique_ptr<PageTarget> PageTargetOpen(const PrintChoice& choice) = 0;
    // Progress over `steps` steps, described by `text`.
    virtual std::unique_ptr<ProgressMonitor> ProgressOpen(const std::string& text, int steps) = 0;
    // The main window's placement to store (Flags, Height, Width, Y, X); false, leaving
    // `placement` alone, while there is no placed window.
    virtual bool WindowPlacement(int placement[kPlacementCount]) {
        (void)placement;
        return false;
    }
};
