/*
 * Gathers what an insurance report prints, as text and numbers without drawing: the cover's totals
 * and notes, a record's fields, the state of its photo, the columns of the totals table and the
 * name of the file. Records come as a linked list followed through `next`; the view flags of the
 * settings pick the listed ones, and the cover sums the whole inventory beside them. Record texts
 * are converted from code page 437 to UTF-8 for display, while paths used to open files keep their
 * bytes.
 */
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

// A member's field is exactly "1"; an empty field fails the first test, so its second byte is not
// read.
bool InGroup(const InventoryRecord* r, int g) {
    return RecordField(r, kFieldGroup1 + g)[0] == '1' &&
           RecordField(r, kFieldGroup1 + g)[1] == '\0';
}

// The viewed group of the settings, as the table sees it.
bool InView(const InventoryRecord* r, const Settings& s) {
    // Flag 0 shows everything whatever the group flags say; group `g` has flag `g + 1`.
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

// The slash is kept so that a name can be appended directly: "/a/b" gives "/a/", and a bare name
// gives an empty folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// The result points into the list, in list order, so it is valid only as long as those records
// are.
std::vector<const InventoryRecord*> ReportRecords(const InventoryRecord* first, const Settings& s) {
    std::vector<const InventoryRecord*> out;
    for (const InventoryRecord* r = first; r; r = r->next)
        if (InView(r, s)) out.push_back(r);
    return out;
}

ReportCover ReportCoverBuild(const InventoryRecord* first, const Settings& s,
                             const std::string& databasePath, const std::string& date,
                             const SidecarFields& sidecar) {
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
    // Adds up quantities, where the totals' count is of records: two records with quantities 3 and
    // 4 are 7 pieces.
    auto pieces = [first](const std::function<bool(const InventoryRecord*)>& in) {
        long n = 0;
        for (const InventoryRecord* r = first; r; r = r->next)
            if (in(r)) n += AssetsQuantity(RecordField(r, FieldId::Quantity));
        return n;
    };
    const auto viewed = [&s](const InventoryRecord* r) { return InView(r, s); };
    c.viewed = AssetsSumOf(first, viewed);
    c.viewedPieces = pieces(viewed);
    for (int g = 0; g < kGroupCount; ++g) {
        if (s.GroupNames[g][0] == '\0') continue;
        const auto member = [g](const InventoryRecord* r) { return InGroup(r, g); };
        c.groups.push_back({Text(s.GroupNames[g]), AssetsSumOf(first, member), pieces(member)});
    }
    const auto all = [](const InventoryRecord*) { return true; };
    c.whole = AssetsSumOf(first, all);
    c.wholePieces = pieces(all);
    // A record in groups 1 and 3 makes `in` 2 and counts once in inSeveralGroups; a record in
    // exactly one group raises neither counter.
    for (const InventoryRecord* r = first; r; r = r->next) {
        int in = 0;
        for (int g = 0; g < kGroupCount; ++g) in += InGroup(r, g) ? 1 : 0;
        if (in == 0) ++c.inNoGroup;
        if (in > 1) ++c.inSeveralGroups;
    }
    c.groupsNote = "An item may belong to several groups or to none, so the groups need not add "
                   "up to the whole inventory: " +
                   std::to_string(c.inSeveralGroups) + " of its " + std::to_string(c.whole.count) +
                   " records belong to more than one group and " + std::to_string(c.inNoGroup) +
                   " to none.";
    c.owner = sidecar.owner;
    // Splits at line feeds and drops empty lines: "A\n\nB" gives A and B. After the last line
    // `start` is past the size, which ends the loop.
    for (size_t start = 0; start < sidecar.address.size();) {
        size_t end = sidecar.address.find('\n', start);
        if (end == std::string::npos) end = sidecar.address.size();
        const std::string line = sidecar.address.substr(start, end - start);
        if (!line.empty()) c.address.push_back(line);
        start = end + 1;
    }
    c.currency = sidecar.currency;
    // Policies are set against the value of the whole inventory, not of the viewed records.
    for (const InsurancePolicy& p : sidecar.policies)
        c.policies.push_back(ReportPolicyLineFor(p, c.whole.value, c.currency));
    c.choices = sidecar.report;
    return c;
}

std::vector<ReportField> ReportRecordFields(const InventoryRecord& r, const Settings& s) {
    std::string purchased;
    for (const char* part : {RecordField(&r, FieldId::Day), RecordField(&r, FieldId::Month),
                             RecordField(&r, FieldId::Year)}) {
        // An empty part is skipped with its space: no day, month 5 and year 1998 give "5 1998".
        if (*part == '\0') continue;
        if (!purchased.empty()) purchased += ' ';
        purchased += part;
    }
    std::string groups;
    for (int g = 0; g < kGroupCount; ++g) {
        if (!InGroup(&r, g)) continue;
        if (!groups.empty()) groups += ", ";
        // A group without a name still shows by its number, counted from 1: `g` 2 gives "Group 3".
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

// Puts the folder into otherwise zeroed settings for the fuller overload, with no database path or
// working folder to search by. A folder too long for the fixed array is cut, leaving room for the
// closing NUL.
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
    // A record without a photo returns before the disk is touched, with `path` and `display`
    // empty.
    if (photo[0] == '\0') return p;
    const std::string name = photo;
    const std::string mediaDirectory = s.MediaDirectory;
    p.path = PhotoPathResolve(name, s, databasePath, workingFolder);
    p.name = Text(photo);
    // The folder is the system's own bytes; the Photo field is code page 437.
    const std::string asStored = MediaPathFor(name, mediaDirectory);
    // The path to show, with the name readable. If the photo resolved to another place than the
    // media folder gives, the stored name's bytes are cut off the end of the path and the
    // converted name put there: "/db/" stays from "/db/a.jpg". This relies on the resolved path
    // ending in the stored name. Otherwise a bare name gets the media folder, and a name with a
    // slash stands alone.
    p.display = p.path != asStored ? p.path.substr(0, p.path.size() - name.size()) + Text(photo)
                : name.find('/') == std::string::npos ? MediaPathFor(Text(photo), mediaDirectory)
                                                      : Text(photo);
    struct stat st {};
    // Only a missing file or folder counts as not found; other errors, such as a folder that may
    // not be searched, mean the photo may exist but cannot be read.
    if (stat(p.path.c_str(), &st) != 0) {
        p.kind = errno == ENOENT || errno == ENOTDIR ? ReportPhotoKind::NotFound
                                                     : ReportPhotoKind::Unreadable;
        return p;
    }
    // A folder or device under the photo's name is unreadable too, even when access would allow
    // reading it.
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

// Places the columns from the right edge leftwards, each as wide as its heading or widest entry
// but not below a minimum. With short texts and a width of 500, value starts at 390, cost at 280,
// pieces at 215 and count at 150, leaving 142 for the name. `measure` must use the same unit as
// `width`.
ReportTotalsColumns ReportTotalsLayout(const ReportCover& cover, double width,
                                       const std::function<double(const std::string&)>& measure) {
    constexpr double kGap = 10;
    double count = measure("Records"), pieces = measure("Pieces"), cost = measure("Cost (new)"),
           value = measure("Value (today)");
    auto add = [&](const AssetsTotals& t, long n) {
        count = std::max(count, measure(std::to_string(t.count)));
        pieces = std::max(pieces, measure(std::to_string(n)));
        cost = std::max(cost, measure(ReportAmountText(t.cost)));
        value = std::max(value, measure(ReportAmountText(t.value)));
    };
    for (const ReportGroupLine& g : cover.groups) add(g.totals, g.pieces);
    add(cover.whole, cover.wholePieces);
    add(cover.viewed, cover.viewedPieces);
    ReportTotalsColumns c{};
    // The amount columns hold the gap inside their width, so a text of up to 100 fits the minimum
    // of 110; pieces and count have it outside, subtracted from their position.
    c.valueWidth = std::max(110.0, value + kGap);
    c.valueX = width - c.valueWidth;
    c.costWidth = std::max(110.0, cost + kGap);
    c.costX = c.valueX - c.costWidth;
    c.piecesWidth = std::max(55.0, pieces);
    c.piecesX = c.costX - kGap - c.piecesWidth;
    c.countWidth = std::max(55.0, count);
    c.countX = c.piecesX - kGap - c.countWidth;
    // Wide amounts can use up the whole width; the name then gets 0 rather than a negative width.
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
    // The pattern makes the dialog open in the database's folder and list PDF files; without a
    // database path it is just "*.pdf".
    request.initialName = FolderOf(databasePath) + "*.pdf";
    request.helpPanel = kHelpInsuranceReport;
    return request;
}

std::string ReportFileNamed(std::string chosen) {
    // An ending that was typed is kept, so "house" becomes "house.pdf" but "house.txt" stays.
    if (FileNameDot(chosen) == std::string::npos) chosen += ".pdf";
    return chosen;
}

bool ReportFileTaken(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is missing also counts as taken.
    return lstat(path.c_str(), &st) == 0;
}

std::string ReportWriteFailedText(const std::string& path) {
    return "The insurance report could not be written to " + path + ".";
}
