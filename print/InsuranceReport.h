// The insurance report's content: what its cover says, which records it lists and what each
// record's block shows, with every text already turned from code page 437 into UTF-8. The
// painter in print/ui/ only places these texts on pages.
#pragma once

#include "base/WindowSystem.h"
#include "settings/ItemFiles.h"
#include "settings/Sidecar.h"
#include "views/ItemProof.h"
#include "views/Totals.h"
#include "views/Warranty.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct InventoryRecord;
struct Settings;

// The help panel of Print > Insurance Report….
constexpr int kHelpInsuranceReport = 2710;

struct ReportGroupLine {
    std::string name;    // the group's name
    AssetsTotals totals; // its members, whatever the viewed group
    long pieces = 0;     // their quantities added up
};

// A policy on the cover, with the whole inventory's value set against its contents limit.
struct ReportPolicyLine {
    std::string number, insurer;
    std::optional<double> limit;
    bool exceeded = false; // the value today is above the limit
    std::string text;      // the line the cover shows (a warning when exceeded)
};

struct ReportCover {
    std::string fileName;    // the database's file name without its folder, or "Untitled"
    std::string date;        // the day the report was made, as given
    std::string viewedLabel; // "All items in database" or the viewed group's name
    AssetsTotals viewed;     // the records the report lists
    std::vector<ReportGroupLine> groups; // every named group, in group order
    AssetsTotals whole;                  // every record of the database
    // From the sidecar: who owns it all, where, in what currency, and the policies.
    std::string owner;
    std::vector<std::string> address; // its lines
    std::string currency;
    std::vector<ReportPolicyLine> policies;
    long viewedPieces = 0, wholePieces = 0;
    int inNoGroup = 0, inSeveralGroups = 0; // records of the whole inventory
    std::string groupsNote;                 // why the groups need not add up to the whole
    ReportChoices choices;
};

enum class ReportPhotoKind {
    None,       // the record names no photo
    Found,      // a regular, readable file (it may still fail to decode)
    NotFound,   // nothing by that name
    Unreadable, // there, but not a file that may be read
};

struct ReportPhoto {
    ReportPhotoKind kind = ReportPhotoKind::None;
    std::string path;    // where it was looked for, as the system's file-name bytes
    std::string display; // the same path as text
    std::string name;    // the Photo field as text
};

struct ReportField {
    const char* label;
    std::string text;
};

// The records of the viewed group of `s`, in list order from `first` on.
std::vector<const InventoryRecord*> ReportRecords(const InventoryRecord* first, const Settings& s);

// The cover of a report on the list from `first` on, for the database at `databasePath`
// (empty for an untitled one), made on `date`, with the owner, currency, policies and choices
// of the database's sidecar.
ReportCover ReportCoverBuild(const InventoryRecord* first, const Settings& s,
                             const std::string& databasePath, const std::string& date,
                             const SidecarFields& sidecar = {});

// An amount with the currency after it when there is one: "1449.00 EUR".
std::string ReportMoneyText(double amount, const std::string& currency);
// The cover's line for a policy: its limit against the inventory's value `value` today.
ReportPolicyLine ReportPolicyLineFor(const InsurancePolicy& p, double value,
                                     const std::string& currency);
// The report's date "2027-01-04" as a day; none when it is not one.
std::optional<CivilDate> ReportDateParse(const std::string& date);

// Each record's files sorted for its page: up to four photos (the Photo first; a missing
// Photo keeps its place, named), the receipts (each drawn small), and the rest, named.
constexpr size_t kReportPhotosMost = 4;
constexpr size_t kReportReceiptsDrawnMost = 4;
struct ReportItemFiles {
    std::vector<ItemFile> photos;     // at most kReportPhotosMost
    std::vector<ItemFile> morePhotos; // beyond them: named
    std::vector<ItemFile> receipts;   // the first kReportReceiptsDrawnMost drawn
    std::vector<ItemFile> others;     // named
};
ReportItemFiles ReportItemFilesOf(const std::vector<ItemFile>& files);
// The files of each record (ItemFilesList), each photo folder read once for all of them.
std::vector<std::vector<ItemFile>>
ReportFilesFind(const std::vector<const InventoryRecord*>& records, const Settings& s,
                const std::string& databasePath, const std::string& workingFolder);

// The proof summary: for each kind of proof, the Items of the records listed that lack it.
struct ReportProofSummary {
    int records = 0;
    std::vector<std::string> lacking[kProofKindCount];
};
ReportProofSummary ReportProofSummaryOf(const std::vector<const InventoryRecord*>& records,
                                        const std::vector<std::vector<ItemFile>>& files);
// "No photo", "No serial number", ...: the summary's headings.
std::string ReportProofHeading(ProofKind k);

// Every field of a record as its page shows it: ReportRecordFields with its age after the
// purchase date and the warranty's end after the warranty. (The Photo and the other files are
// named under their pictures.)
std::vector<ReportField> ReportItemFields(const InventoryRecord& r, const Settings& s,
                                          const std::optional<CivilDate>& today);

// The signature page's texts.
extern const char* const kReportDeclarationTitle;
extern const char* const kReportDeclarationText;

// Every field of a record with its label, in report order, ending with the names of the
// groups it belongs to (an unnamed group as "Group N").
std::vector<ReportField> ReportRecordFields(const InventoryRecord& r, const Settings& s);

// Finds a record's photo by the photo viewer's rules: a name without a folder lies in the
// media folder.
ReportPhoto ReportPhotoFind(const char* photo, const std::string& mediaDirectory);
// The same with a relative path looked for beside the database at `databasePath` first, then
// in the working folder (PhotoPathResolve).
ReportPhoto ReportPhotoFind(const char* photo, const Settings& s, const std::string& databasePath,
                            const std::string& workingFolder);

// What the photo box says instead of a photo: "No photo", "Photo not found: NAME" or "Photo
// could not be read: NAME"; empty for a photo that was found.
std::string ReportPhotoText(const ReportPhoto& photo);
// The text for a found photo that failed to decode.
std::string ReportPhotoUnreadableText(const ReportPhoto& photo);

// A total as the report shows it: two decimals, no padding ("1234.50", "-3.00").
std::string ReportAmountText(double amount);
// The cover's table of totals by group, in points across a line of `width`: the names, then
// Records, Pieces, Cost (new) and Value (today), each figure right-aligned in its column.
struct ReportTotalsColumns {
    double nameWidth;            // from 0; longer names are cut short to it
    double countX, countWidth;   // Records
    double piecesX, piecesWidth; // Pieces: the quantities added up
    double costX, costWidth;     // Cost (new)
    double valueX, valueWidth;   // Value (today), ending at `width`
};
// The columns are 55, 55, 110 and 110 points wide, or as wide as the widest text they hold
// (headings included, as `measure` gives its width in points in the table's bold font) with
// 10 points before a figure, so that no figure reaches into the next column.
ReportTotalsColumns ReportTotalsLayout(const ReportCover& cover, double width,
                                       const std::function<double(const std::string&)>& measure);

// "Page N of M".
std::string ReportPageText(int page, int pages);

// The Save dialog that asks for the report's file of the database at `databasePath`: a PDF
// file in the database's folder.
FileDialogRequest ReportFileRequest(const std::string& databasePath);
// The name chosen in it with ".pdf" added when its file name has no extension.
std::string ReportFileNamed(std::string chosen);
// True when something of that name is there already (even a link that leads nowhere): the
// user is asked before it is replaced.
bool ReportFileTaken(const std::string& path);
constexpr const char* kReportOverwriteQuestion = "FIle Exists, Overwrite?";
// The warning for a report that could not be written to `path`.
std::string ReportWriteFailedText(const std::string& path);
