#include "support/ScriptedWindowSystem.h"

ScriptedWindowSystem::ScriptedWindowSystem() {
    WindowSystemInstall(this);
}
ScriptedWindowSystem::~ScriptedWindowSystem() {
    WindowSystemInstall(nullptr);
}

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
    if (files.empty()) return std::nullopt;
    std::optional<std::string> path = files.front();
    files.pop_front();
    return path;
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
    if (startResults.empty()) return 0;
    int r = startResults.front();
    startResults.pop_front();
    return r;
}

void ScriptedWindowSystem::HelpPanelShow(int panel) {
    events.push_back({"help", "", "", panel});
}

void ScriptedWindowSystem::PostRefill() {
    events.push_back({"refill", "", "", 0});
    ++refills;
}

void ScriptedWindowSystem::TitleSet(const std::string& text) {
    events.push_back({"title", text, "", 0});
    title = text;
}
