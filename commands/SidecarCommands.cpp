#include "commands/SidecarCommands.h"

#include "base/Strings.h"

void SidecarOpen(CommandContext& ctx, const std::string& databasePath) {
    Document& doc = ctx.doc;
    doc.sidecarPath = SidecarPathFor(databasePath);
    doc.sidecarChanged = false;
    const SidecarLoadResult read = SidecarLoad(doc.sidecarPath, doc.sidecar);
    doc.sidecarDamaged = read.state == SidecarLoadState::Damaged;
    if (doc.sidecarDamaged) ctx.ws.WarningMessage(SidecarDamagedText(doc.sidecarPath, read.reason));
}

void SidecarClear(Document& doc) {
    doc.sidecar = Sidecar();
    doc.sidecarPath.clear();
    doc.sidecarChanged = false;
    doc.sidecarDamaged = false;
}

bool SidecarStore(CommandContext& ctx) {
    Document& doc = ctx.doc;
    const std::string path = SidecarPathFor(doc.currentFileName);
    if (path.empty()) return true;
    const bool moved = path != doc.sidecarPath;
    if (!moved && !doc.sidecarChanged) return true;
    // Nothing set: no file appears (and one of another database at the new name is left).
    if (doc.sidecar.Empty() && (moved || !doc.sidecarDamaged)) {
        if (moved) {
            doc.sidecarPath = path;
            doc.sidecarDamaged = false;
        }
        doc.sidecarChanged = false;
        return true;
    }
    if (!moved && doc.sidecarDamaged &&
        ctx.ws.Question(kStrProductName, SidecarReplaceDamagedQuestion(path),
                        QuestionButtons::YesNo) != Answer::Yes)
        return false;
    const SaveResult saved = SidecarSave(path, doc.sidecar);
    if (saved == SaveResult::NotRegular) {
        ctx.ws.WarningMessage(NotRegularFileText(path));
        return false;
    }
    if (saved != SaveResult::Ok) {
        ctx.ws.WarningMessage(SidecarWriteFailedText(path));
        return false;
    }
    doc.sidecarPath = path;
    doc.sidecarChanged = false;
    doc.sidecarDamaged = false;
    return true;
}

bool SidecarChangedStore(CommandContext& ctx) {
    ctx.doc.sidecarChanged = true;
    return SidecarStore(ctx);
}
