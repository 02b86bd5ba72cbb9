/*
 * Keeps the one window system that the program reaches through WS(), as a plain pointer that
 * starts at a silent object. That object shows nothing, declines questions and returns empty or
 * null results, so callers need no null check on WS() itself.
 */
#include "kit/ui/WindowSystemInstalled.h"

namespace {

class SilentWindowSystem : public WindowSystem {
  public:
    void InfoMessage(const std::string&) override {}
    void WarningMessage(const std::string&) override {}
    Answer Question(const std::string&, const std::string&, QuestionButtons b) override {
        return b == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
    }
    std::optional<std::string> FileDialog(const FileDialogRequest&) override { return {}; }
    void ClipboardSetText(const std::string&) override {}
    void WaitPointer(bool) override {}
    int ProgramStart(const std::string&, const std::string&) override { return -1; }
    void HelpPanelShow(int) override {}
    void PostRefill() override {}
    void TitleSet(const std::string&) override {}
    std::optional<PrintChoice> PrintDialog(const PrintDialogRequest&) override { return {}; }
    std::unique_ptr<PageTarget> PageTargetOpen(const PrintChoice&) override { return nullptr; }
    std::unique_ptr<ProgressMonitor> ProgressOpen(const std::string&, int) override {
        return nullptr;
    }
};

SilentWindowSystem& Silent() {
    static SilentWindowSystem silent;
    return silent;
}

WindowSystem*& Installed() {
    // Set at the first call, so WS() works even from another file's static initialiser.
    static WindowSystem* ws = &Silent();
    return ws;
}

} // namespace

WindowSystem& WS() {
    return *Installed();
}

// Null goes back to the silent one; `ws` is not owned and must outlive its use.
void WindowSystemInstall(WindowSystem* ws) {
    Installed() = ws ? ws : &Silent();
}
