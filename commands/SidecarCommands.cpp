/*
 * Keeps the document's sidecar in step with the database it belongs to, and serves the report
 * setup that edits it. The path, the changed flag and the damaged flag in the document together
 * decide whether SidecarStore writes, asks or does nothing. SidecarOpen and SidecarClear set all
 * three, and a successful write resets them. Edits go through SidecarChangedStore, since an
 * unmarked change at an unchanged path would not be written.
 */
#include "commands/SidecarCommands.h"

#include "base/Strings.h"
#include "db/Cp437.h"
#include "db/InventoryRecord.h"
#include "db/RecordList.h"

#include <cstdlib>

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
    // With the path empty, the first name the database gets counts as moved in SidecarStore.
    doc.sidecarPath.clear();
    doc.sidecarChanged = false;
    doc.sidecarDamaged = false;
}

bool SidecarStore(CommandContext& ctx) {
    Document& doc = ctx.doc;
    // Untitled, or named after a file just imported that is no database: written at the
    // Save As that gives the database its name.
    if (doc.importedUnsaved) return true;
    const std::string path = SidecarPathFor(doc.currentFileName);
    if (path.empty()) return true;
    // A new name forces a write even when nothing changed, so the sidecar follows the database.
    const bool moved = path != doc.sidecarPath;
    if (!moved && !doc.sidecarChanged) return true;
    // Nothing set: no file appears (and one of another database at the new name is left).
    if (doc.sidecar.Empty() && (moved || !doc.sidecarDamaged)) {
        if (moved) {
            // Adopting the path keeps the next call from seeing a move again; the damage belonged
            // to the old file.
            doc.sidecarPath = path;
            doc.sidecarDamaged = false;
        }
        doc.sidecarChanged = false;
        return true;
    }
    // After No the changed flag stays set, so the next store asks again.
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
    // Reached only after a successful write; a failed one keeps the old path and flags, so a later
    // call tries again.
    doc.sidecarPath = path;
    doc.sidecarChanged = false;
    doc.sidecarDamaged = false;
    return true;
}

bool SidecarChangedStore(CommandContext& ctx) {
    ctx.doc.sidecarChanged = true;
    return SidecarStore(ctx);
}

std::vector<InsurancePolicy> PoliciesUsed(const Document& doc) {
    std::vector<InsurancePolicy> used;
    for (const InventoryRecord* r = ListFirst(doc.anchor); r; r = r->next) {
        std::string number = Cp437ToUtf8(RecordField(r, FieldId::InsPolicy));
        const size_t a = number.find_first_not_of(' ');
        if (a == std::string::npos) continue;
        // Outer spaces are cut before comparing, so " A12 " and "A12" are one policy.
        number = number.substr(a, number.find_last_not_of(' ') - a + 1);
        bool known = false;
        for (const InsurancePolicy& p : used) known = known || p.number == number;
        if (!known) used.push_back({number, Cp437ToUtf8(RecordField(r, FieldId::InsCompany)), {}});
    }
    return used;
}

SidecarFields ReportSetupOpen(CommandContext& ctx) {
    SidecarFields f = ctx.doc.sidecar.Fields();
    // The suggestions go into the returned copy only; the sidecar gets them on Accept.
    if (f.policies.empty()) f.policies = PoliciesUsed(ctx.doc);
    return f;
}

void ReportSetupAccept(CommandContext& ctx, const SidecarFields& fields) {
    ctx.doc.sidecar.FieldsSet(fields);
    // The result is dropped: after a failed write the fields stay in the document, still marked
    // changed.
    SidecarChangedStore(ctx);
}

// The outer optional is empty for unreadable text, the inner one for no limit. "1 250,50" gives
// 1250.5, while "50,000" is refused because three digits follow its comma.
std::optional<std::optional<double>> LimitRead(const std::string& typed) {
    std::string text;
    for (char c : typed)
        if (c != ' ') text += c;
    if (text.empty()) return std::optional<double>();
    // A comma that is the only separator, with one or two digits after it, is the point.
    const size_t comma = text.find(',');
    if (comma != std::string::npos && text.find('.') == std::string::npos &&
        text.find(',', comma + 1) == std::string::npos && text.size() - comma - 1 >= 1 &&
        text.size() - comma - 1 <= 2)
        text[comma] = '.';
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (points > 1 || text == ".") return std::nullopt;
    return std::optional<double>(std::strtod(text.c_str(), nullptr));
}

std::string LimitUnreadText(const std::string& text) {
    return "The contents limit \"" + text +
           "\" is not an amount. Type digits with a decimal point, such as 50000 or 50000.00, "
           "or leave it empty.";
}
