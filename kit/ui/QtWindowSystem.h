// The window system over Qt: message boxes, the standard file dialogs, the clipboard, the
// wait pointer, program start, help panels, the table refill, the title, and the print
// dialog with its pages and progress (kit/ui/QtPrinting.h).
#pragma once

#include "base/WindowSystem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFileDialog;
class QMessageBox;

class QtWindowSystem : public WindowSystem {
  public:
    // `frame` gets the title and owns the file dialogs; `client` receives the refill.
    // Either may be set later, before the first use that needs it.
    void SetWindows(QWidget* frame, QWidget* client);
    // Where WindowPlacement asks for the main window's placement; null (the start) until the
    // window has been placed.
    void PlacementSourceSet(std::function<void(int placement[kPlacementCount])> source);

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
    void TitleSet(const std::string& title) override;
    std::optional<PrintChoice> PrintDialog(const PrintDialogRequest& request) override;
    std::unique_ptr<PageTarget> PageTargetOpen(const PrintChoice& choice) override;
    std::unique_ptr<ProgressMonitor> ProgressOpen(const std::string& text, int steps) override;
    bool WindowPlacement(int placement[kPlacementCount]) override;

  private:
    std::function<void(int[kPlacementCount])> placementSource_;
    QPointer<QWidget> frame_;
    QPointer<QWidget> client_;
    bool waiting_ = false;
};

// The pieces behind the boxes and dialogs, built but not yet shown, so tests can look at
// them without running a modal loop.

// A program text for a widget: UTF-8 when it is valid UTF-8 (program texts, file paths),
// otherwise code page 437 (record texts).
QString QtTextFrom(const std::string& text);
// Clipboard text for this system: code page 437 to Unicode, carriage returns to line feeds.
QString QtClipboardText(const std::string& cp437);

enum class MessageKind { Information, Warning, Question };
// A modal box owned by the desktop; a Question box has the buttons of `buttons`. An Enter and
// Cancel question, whose Cancel discards, is left by Escape and its close box without an answer.
QMessageBox* QtMessageBoxBuild(MessageKind kind, const std::string& caption,
                               const std::string& text,
                               QuestionButtons buttons = QuestionButtons::EnterCancel);
// The answer that a box built for `buttons` gives for the button pressed; Dismissed for an
// Enter and Cancel question left without pressing one.
Answer QtMessageBoxAnswer(QMessageBox* box, QuestionButtons buttons);
// Qt's own Open or Save As dialog for the request, with a Help button.
QFileDialog* QtFileDialogBuild(const FileDialogRequest& request, QWidget* owner);
