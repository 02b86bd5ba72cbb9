// What the commands need from the window system, behind one small interface: message boxes,
// file dialogs, the clipboard, the wait pointer, program start and device open. The program
// installs the Qt implementation; tests install a scripted one.
#pragma once

#include <optional>
#include <string>

enum class QuestionButtons { EnterCancel, YesNo, YesNoCancel };
enum class Answer { Enter, Cancel, Yes, No };

struct FileDialogRequest {
    bool save = false;       // Save As dialog rather than Open
    std::string title;       // dialog title
    std::string okText;      // text of the OK button
    std::string initialName; // file name field (a pattern acts as the filter)
    int helpPanel = 0;       // panel the Help button shows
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
};

// The window system in use. Until one is installed, a silent one that answers Cancel.
WindowSystem& WS();
void WindowSystemInstall(WindowSystem* ws);

// The two boxes through which every part of the program speaks to the user.
inline void InfoMessage(const std::string& text) {
    WS().InfoMessage(text);
}
inline void WarningMessage(const std::string& text) {
    WS().WarningMessage(text);
}
