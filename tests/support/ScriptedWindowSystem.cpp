/*
 * Replaces the window system in tests: most calls are logged in `events` in the order they come,
 * and those that need an answer take it from the front of a queue filled beforehand, or fall back
 * to a fixed one when the queue is empty. Printing is recorded apart from the events:
 * PageTargetOpen adds a job to `printed`, and the target it returns writes its sheets there.
 * Targets and progress monitors keep a reference to the window system, so it must outlive them.
 */
#include "support/ScriptedWindowSystem.h"

namespace {

// Records each sheet's lines into the window system's `printed`.
class RecordingTarget : public PageTarget {
  public:
    RecordingTarget(ScriptedWindowSystem& ws, size_t job) : ws_(ws), job_(job) {}
    // Opens the first sheet as well, so Text needs a successful Begin before it and PageNew is for
    // the sheets after the first. On a scripted failure the job stays in `printed` with no sheets
    // and a size of 0 by 0.
    bool Begin(int columns, int rows) override {
        if (!ws_.printBeginFailure.empty()) return false;
        Job().columns = columns;
        Job().rows = rows;
        Job().sheets.emplace_back();
        return true;
    }
    bool PageNew() override {
        Job().sheets.emplace_back();
        return true;
    }
    void Text(int row, std::string_view text) override {
        // The text is copied because a string_view does not keep its characters alive, while the
        // record is read after printing is over.
        Job().sheets.back().emplace_back(row, std::string(text));
    }
    bool End() override {
        if (!ws_.printEndFailure.empty()) return false;
        Job().ended = true;
        return true;
    }
    void Abort() override { Job().aborted = true; }
    // The failure of Begin takes precedence when both texts are set, as End would not be reached
    // then.
    std::string Error() const override {
        return ws_.printBeginFailure.empty() ? ws_.printEndFailure : ws_.printBeginFailure;
    }

  private:
    // Looked up by index on each call: `printed` is a vector, and opening another job may move its
    // elements, which would leave a stored reference dangling.
    ScriptedWindowSystem::PrintedJob& Job() { return ws_.printed[job_]; }
    ScriptedWindowSystem& ws_;
    size_t job_;
};

class RecordingProgress : public ProgressMonitor {
  public:
    explicit RecordingProgress(ScriptedWindowSystem& ws) : ws_(ws) {}
    bool Step(int done) override {
        // Recorded before the answer, so the cancelled step is in the list too. With
        // progressCancelAt = 3, steps 0 to 2 return true and step 3 returns false, leaving 0, 1,
        // 2, 3.
        ws_.progressSteps.push_back(done);
        return ws_.progressCancelAt < 0 || done < ws_.progressCancelAt;
    }

  private:
    ScriptedWindowSystem& ws_;
};

} // namespace

ScriptedWindowSystem::ScriptedWindowSystem() = default;
ScriptedWindowSystem::~ScriptedWindowSystem() = default;

std::vector<ScriptedWindowSystem::Event> ScriptedWindowSystem::Of(const std::string& kind) const {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::vector<std::string> ScriptedWindowSystem::Messages() const {
    std::vector<std::string> out;
    for (const Event& e : events)
        if (e.kind == "info" || e.kind == "warning") out.push_back(e.text);
    return out;
}

void ScriptedWindowSystem::InfoMessage(const std::string& text) {
    events.push_back({"info", text, "", 0});
}

void ScriptedWindowSystem::WarningMessage(const std::string& text) {
    events.push_back({"warning", text, "", 0});
}

Answer ScriptedWindowSystem::Question(const std::string& caption, const std::string& text,
                                      QuestionButtons buttons) {
    events.push_back({"question", text, caption, 0});
    // A scripted answer is returned as it is, without a check that `buttons` offers it.
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
}

std::optional<std::string> ScriptedWindowSystem::FileDialog(const FileDialogRequest& request) {
    events.push_back(
        {request.save ? "save" : "open", request.title, request.initialName, request.helpPanel});
    // An empty queue and a queued nullopt both mean Cancel, but the queued one is used up and lets
    // a later dialog in the same script succeed.
    if (files.empty()) return std::nullopt;
    std::optional<std::string> path = files.front();
    files.pop_front();
    return path;
}

std::vector<std::string> ScriptedWindowSystem::FileDialogMany(const FileDialogRequest& request) {
    // No event is logged on this path, because the base class's version ends up in FileDialog,
    // which logs its own. An empty list that was queued does not come here: it is used up below as
    // a cancelled dialog.
    if (manyFiles.empty()) return WindowSystem::FileDialogMany(request);
    events.push_back({"open", request.title, request.initialName, request.helpPanel});
    std::vector<std::string> paths = manyFiles.front();
    manyFiles.pop_front();
    return paths;
}

void ScriptedWindowSystem::ClipboardSetText(const std::string& text) {
    events.push_back({"clipboard", text, "", 0});
    clipboard = text;
}

void ScriptedWindowSystem::WaitPointer(bool wait) {
    events.push_back({wait ? "wait" : "arrow", "", "", 0});
}

int ScriptedWindowSystem::ProgramStart(const std::string& program, const std::string& argument) {
    events.push_back({"start", program, argument, 0});
    // Without a scripted result a start returns 0; no program is run in either case.
    if (startResults.empty()) return 0;
    int r = startResults.front();
    startResults.pop_front();
    return r;
}

void ScriptedWindowSystem::HelpPanelShow(int panel) {
    events.push_back({"help", "", "", panel});
}

void ScriptedWindowSystem::PostRefill() {
    // The refill is only noted and counted; the table is not filled from here.
    events.push_back({"refill", "", "", 0});
    ++refills;
}

void ScriptedWindowSystem::TitleSet(const std::string& text) {
    events.push_back({"title", text, "", 0});
    title = text;
}

std::optional<PrintChoice> ScriptedWindowSystem::PrintDialog(const PrintDialogRequest& request) {
    events.push_back({"print", request.title, "", request.pageCount});
    if (printChoices.empty()) return std::nullopt;
    std::optional<PrintChoice> choice = printChoices.front();
    printChoices.pop_front();
    return choice;
}

std::unique_ptr<PageTarget> ScriptedWindowSystem::PageTargetOpen(const PrintChoice& choice) {
    // A target made by the test's own factory leaves no job in `printed`.
    if (pageTargets) return pageTargets(choice);
    printed.push_back({choice, 0, 0, {}, false, false});
    // The job must be added first, since the target is given its index, the last one.
    return std::make_unique<RecordingTarget>(*this, printed.size() - 1);
}

std::unique_ptr<ProgressMonitor> ScriptedWindowSystem::ProgressOpen(const std::string&, int) {
    return std::make_unique<RecordingProgress>(*this);
}

bool ScriptedWindowSystem::WindowPlacement(int out[kPlacementCount]) {
    // On false, `out` is left untouched. A placement with fewer than kPlacementCount values fills
    // only the front of `out`, and surplus values are ignored.
    if (!placement) return false;
    for (size_t i = 0; i < kPlacementCount && i < placement->size(); ++i) out[i] = (*placement)[i];
    return true;
}
