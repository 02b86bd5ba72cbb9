// A window system for tests: records every message, question and dialog, and answers each
// question and file dialog from a script set up before the call.
#pragma once

#include "app/WindowSystem.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedWindowSystem : public WindowSystem {
  public:
    struct Event {
        std::string kind;   // "info", "warning", "question", "open", "save", "clipboard",
                            // "start", "help", "refill", "title", "wait", "arrow"
        std::string text;   // message text, dialog title, clipboard text, program, title
        std::string detail; // question caption, dialog initial name, start argument
        int number = 0;     // help panel of a file dialog or a help request
    };

    // Installs itself as the window system; uninstalls on destruction.
    ScriptedWindowSystem();
    ~ScriptedWindowSystem() override;

    // Script: the next question is answered `a`; the next file dialog returns `path`
    // (nothing = Cancel). Unscripted questions answer Cancel (No for Yes/No); unscripted
    // dialogs are cancelled.
    void AnswerNext(Answer a) { answers.push_back(a); }
    void FileNext(std::optional<std::string> path) { files.push_back(std::move(path)); }
    void StartResultNext(int result) { startResults.push_back(result); }

    std::vector<Event> events;
    // Only the events of one kind, in order.
    std::vector<Event> Of(const std::string& kind) const;
    // The texts of every info and warning message, in order.
    std::vector<std::string> Messages() const;
    std::string clipboard;
    std::string title;
    int refills = 0;

    void InfoMessage(const std::string& text) override;
    void WarningMessage(const std::string& text) override;
    Answer Question(const std::string& caption, const std::string& text,
                    QuestionButtons buttons) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    void ClipboardSetText(const std::string& text) override;
    void WaitPointer(bool wait) override;
    int ProgramStart(const std::string& program, const std::string& argument) override;
    void HelpPanelShow(int panel) override;
    void PostRefill() override;
    void TitleSet(const std::string& text) override;

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> files;
    std::deque<int> startResults;
};
