#include "print/InsuranceReport.h"

#include "base/WindowSystem.h"
#include "db/Cp437.h"
#include "db/Fields.h"
#include "db/FileNames.h"
#include "db/InventoryRecord.h"
#include "settings/Media.h"
#include "settings/Settings.h"
#include "views/TableRows.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool InGroup(const InventoryRecord* r, int g) {
    return RecordField(r, kFieldGroup1 + g)[0] == '1' &&
           RecordField(r, kFieldGroup1 + g)[1] == '\0';
}

// The viewed group of the settings, as the table sees it.
bool InView(const InventoryRecord* r, const Settings& s) {
    if (s.ViewFlags[0]) return true;
    for (int g = 0; g < kGroupCount; ++g)
        if (s.ViewFlags[g + 1] && InGroup(r, g)) return true;
    return false;
}

std::string Text(const char* cp437) {
    return Cp437ToUtf8(cp437);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::vector<const InventoryRecord*> ReportRecords(const InventoryRecord* first, const Settings& s) {
    std::vector<const InventoryRecord*> out;
    for (const InventoryRecord* r = first; r; r = r->next)
        if (InView(r, s)) out.push_back(r);
    return out;
}

ReportCover ReportCoverBuild(const InventoryRecord* first, const Settings& s,
                             const std::string& databasePath, const std::string& date) {
    ReportCover c;
    c.fileName = databasePath.empty() ? "Untitled" : FileNameOf(databasePath);
    c.date = date;
    c.viewedLabel = "All items in database";
    if (!s.ViewFlags[0])
        for (int g = 0; g < kGroupCount; ++g)
            if (s.ViewFlags[g + 1]) {
                c.viewedLabel = Text(s.GroupNames[g]);
                break;
            }
    c.viewed = AssetsSumOf(first, [&s](const InventoryRecord* r) { return InView(r, s); });
    for (int g = 0; g < kGroupCount; ++g) {
        if (s.GroupNames[g][0] == '\0') continue;
        c.groups.push_back(
            {Text(s.GroupNames[g]),
             AssetsSumOf(first, [g](const InventoryRecord* r) { return InGroup(r, g); })});
    }
    c.whole = AssetsSumOf(first, [](const InventoryRecord*) { return true; });
    return c;
}

std::vector<ReportField> ReportRecordFields(const InventoryRecord& r, const Settings& s) {
    std::string purchased;
    for (const char* part : {RecordField(&r, FieldId::Day), RecordField(&r, FieldId::Month),
                             RecordField(&r, FieldId::Year)}) {
        if (*part == '\0') continue;
        if (!purchased.empty()) purchased += ' ';
        purchased += part;
    }
    std::string groups;
    for (int g = 0; g < kGroupCount; ++g) {
        if (!InGroup(&r, g)) continue;
        if (!groups.empty()) groups += ", ";
        groups += s.GroupNames[g][0] ? s.GroupNames[g] : "Group " + std::to_string(g + 1);
    }
    // The columns of the table, each under its label; the date as one field.
    std::vector<ReportField> fields;
    for (int c = 0; c < kColumnIdCount; ++c) {
        if (static_cast<ColumnId>(c) == ColumnId::Date)
            fields.push_back({"Purchased", Text(purchased.c_str())});
        else
            fields.push_back({kColumns[c].label, Text(RecordField(&r, ColumnField(c)))});
    }
    fields.push_back({"Groups", Text(groups.c_str())});
    return fields;
}

ReportPhoto ReportPhotoFind(const char* photo, const std::string& mediaDirectory) {
    Settings s{};
    const size_t n = std::min(mediaDirectory.size(), sizeof s.MediaDirectory - 1);
    mediaDirectory.copy(s.MediaDirectory, n);
    s.MediaDirectory[n] = '\0';
    return ReportPhotoFind(photo, s, {}, {});
}

ReportPhoto ReportPhotoFind(const char* photo, const Settings& s, const std::string& databasePath,
                            const std::string& workingFolder) {
    ReportPhoto p;
    if (photo[0] == '\0') return p;
    const std::string name = photo;
    const std::string mediaDirectory = s.MediaDirectory;
    p.path = PhotoPathResolve(name, s, databasePath, workingFolder);
    p.name = Text(photo);
    // The folder is the system's own bytes; the Photo field is code page 437.
    const std::string asStored = MediaPathFor(name, mediaDirectory);
    p.display = p.path != asStored ? p.path.substr(0, p.path.size() - name.size()) + Text(photo)
                : name.find('/') == std::string::npos ? MediaPathFor(Text(photo), mediaDirectory)
                                                      : Text(photo);
    struct stat st {};
    if (stat(p.path.c_str(), &st) != 0) {
        p.kind = errno == ENOENT || errno == ENOTDIR ? ReportPhotoKind::NotFound
                                                     : ReportPhotoKind::Unreadable;
        return p;
    }
    p.kind = S_ISREG(st.st_mode) && access(p.path.c_str(), R_OK) == 0 ? ReportPhotoKind::Found
                                                                      : ReportPhotoKind::Unreadable;
    return p;
}

std::string ReportPhotoText(const ReportPhoto& photo) {
    switch (photo.kind) {
    case ReportPhotoKind::None:
        return "No photo";
    case ReportPhotoKind::Found:
        return "";
    case ReportPhotoKind::NotFound:
        return "Photo not found: " + photo.display;
    case ReportPhotoKind::Unreadable:
        return ReportPhotoUnreadableText(photo);
    }
    return "";
}

std::string ReportPhotoUnreadableText(const ReportPhoto& photo) {
    return "Photo could not be read: " + photo.display;
}

std::string ReportAmountText(double amount) {
    std::string out;
    AmountAppend(out, amount, 0, 2);
    return out;
}

ReportTotalsColumns ReportTotalsLayout(const ReportCover& cover, double width,
                                       const std::function<double(const std::string&)>& measure) {
    constexpr double kGap = 10;
    double count = measure("Items"), cost = measure("Cost (new)"), value = measure("Value (today)");
    auto add = [&](const AssetsTotals& t) {
        count = std::max(count, measure(std::to_string(t.count)));
        cost = std::max(cost, measure(ReportAmountText(t.cost)));
        value = std::max(value, measure(ReportAmountText(t.value)));
    };
    for (const ReportGroupLine& g : cover.groups) add(g.totals);
    add(cover.whole);
    ReportTotalsColumns c{};
    c.valueWidth = std::max(110.0, value + kGap);
    c.valueX = width - c.valueWidth;
    c.costWidth = std::max(110.0, cost + kGap);
    c.costX = c.valueX - c.costWidth;
    c.countWidth = std::max(70.0, count);
    c.countX = c.costX - kGap - c.countWidth;
    c.nameWidth = std::max(0.0, c.countX - 8);
    return c;
}

std::string ReportPageText(int page, int pages) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

FileDialogRequest ReportFileRequest(const std::string& databasePath) {
    FileDialogRequest request;
    request.save = true;
    request.title = "Insurance Report";
    request.okText = "Save";
    request.initialName = FolderOf(databasePath) + "*.pdf";
    request.helpPanel = kHelpInsuranceReport;
    return request;
}

std::string ReportFileNamed(std::string chosen) {
    if (FileNameDot(chosen) == std::string::npos) chosen += ".pdf";
    return chosen;
}

bool ReportFileTaken(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string ReportWriteFailedText(const std::string& path) {
    return "The insurance report could not be written to " + path + ".";
}
