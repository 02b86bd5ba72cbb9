// A window system for tests: records every message, question and dialog, and answers each
// question and file dialog from a script set up before the call.
#pragma once

#include "base/WindowSystem.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptedWindowSystem : public WindowSystem {
  public:
    struct Event {
        std::string kind;   // "info", "warning", "question", "open", "save", "clipboard",
                            // "start", "help", "refill", "title", "wait", "arrow", "print"
        std::string text;   // message text, dialog title, clipboard text, program, title,
                            // the print job's name
        std::string detail; // question caption, dialog initial name, start argument
        int number = 0;     // help panel of a file dialog or a help request; the print
                            // dialog's page count
    };

    // What the recording page target was given, one job per target opened.
    struct PrintedJob {
        PrintChoice choice;
        int columns = 0;
        int rows = 0;
        std::vector<std::vector<std::pair<int, std::string>>> sheets; // (row, text) by sheet
        bool ended = false;                                           // End succeeded
        bool aborted = false;                                         // Abort was called
    };

    ScriptedWindowSystem();
    ~ScriptedWindowSystem() override;
    ScriptedWindowSystem(const ScriptedWindowSystem&) = delete;
    ScriptedWindowSystem& operator=(const ScriptedWindowSystem&) = delete;

    // Script: the next question is answered `a`; the next file dialog returns `path`
    // (nothing = Cancel). Unscripted questions answer Cancel (No for Yes/No); unscripted
    // dialogs are cancelled.
    void AnswerNext(Answer a) { answers.push_back(a); }
    void FileNext(std::optional<std::string> path) { files.push_back(std::move(path)); }
    // The next FileDialogMany chooses these (none: cancelled); without one it takes FileNext's.
    void FilesNext(std::vector<std::string> paths) { manyFiles.push_back(std::move(paths)); }
    void StartResultNext(int result) { startResults.push_back(result); }
    // The next print dialog chooses `choice` (nothing = Cancel); unscripted ones are
    // cancelled.
    void PrintChoiceNext(std::optional<PrintChoice> choice) {
        printChoices.push_back(std::move(choice));
    }

    std::vector<Event> events;
    // Only the events of one kind, in order.
    std::vector<Event> Of(const std::string& kind) const;
    // The texts of every info and warning message, in order.
    std::vector<std::string> Messages() const;
    std::string clipboard;
    std::string title;
    int refills = 0;
    // The main window's placement that WindowPlacement reports; nothing: no placed window.
    std::optional<std::vector<int>> placement;

    // Print jobs: recorded in `printed`, unless `pageTargets` makes the target (a real one).
    std::vector<PrintedJob> printed;
    std::function<std::unique_ptr<PageTarget>(const PrintChoice&)> pageTargets;
    // A non-empty text makes that call of the recording target fail with it.
    std::string printBeginFailure;
    std::string printEndFailure;
    // The progress answers Cancel from this step on (-1: never); the steps it was given.
    int progressCancelAt = -1;
    std::vector<int> progressSteps;

    void InfoMessage(const std::string& text) override;
    void WarningMessage(const std::string& text) override;
    Answer Question(const std::string& caption, const std::string& text,
                    QuestionButtons buttons) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    std::vector<std::string> FileDialogMany(const FileDialogRequest& request) override;
    void ClipboardSetText(const std::string& text) override;
    void WaitPointer(bool wait) override;
    int ProgramStart(const std::string& program, const std::string& argument) override;
    void HelpPanelShow(int panel) override;
    void PostRefill() override;
    void TitleSet(const std::string& text) override;
    std::optional<PrintChoice> PrintDialog(const PrintDialogRequest& request) override;
    std::unique_ptr<PageTarget> PageTargetOpen(const PrintChoice& choice) override;
    std::unique_ptr<ProgressMonitor> ProgressOpen(const std::string& text, int steps) override;
    bool WindowPlacement(int out[kPlacementCount]) override;

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> files;
    std::deque<std::vector<std::string>> manyFiles;
    std::deque<int> startResults;
    std::deque<std::optional<PrintChoice>> printChoices;
};
