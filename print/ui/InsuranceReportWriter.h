// Draws the insurance report into a PDF: a cover page with the owner, the policies and the
// totals; a summary of the items lacking proof; one block per record with its fields, its age,
// its warranty's end, its photos laid out by their own shape and its receipts' first pages
// drawn small, several to a page and never split; a page for the owner's signature; and a
// footer with the database's name, the date and "Page N of M" on every page.
#pragma once

#include "print/InsuranceReport.h"

#include <QPageSize>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QIODevice;
struct InventoryRecord;
struct Settings;

struct ReportJob {
    ReportCover cover;
    std::vector<const InventoryRecord*> records; // the blocks, in this order
    const Settings* settings = nullptr;          // group names and the media folder
    // Where relative photo paths are looked for: beside this database, then in this folder.
    std::string databasePath;
    std::string workingFolder;
    // Each record's files (ReportFilesFind); when empty, the writer finds them.
    std::vector<std::vector<ItemFile>> files;
    QPageSize pageSize{QPageSize::A4};
    // Asked as the work goes on with the records drawn so far and their number; false stops
    // the report.
    std::function<bool(int done, int total)> progress;
};

enum class ReportWriteResult { Ok, Cancelled, Failed };

// Writes the whole report to `out` (open for writing).
ReportWriteResult InsuranceReportWrite(const ReportJob& job, QIODevice* out);

// How a photo of `stored` pixels (before its orientation is applied; `turned` when that
// turns it by a quarter) is decoded for a box of `box` pixels: the size to ask the reader
// for, whether a JPEG shrinks while it is read, and whether the decode is large (one at a
// time). Nothing when decoding it would take more memory than a report may use.
struct PhotoDecode {
    QSize size;
    bool shrinkWhileReading = false;
    bool large = false;
};
std::optional<PhotoDecode> PhotoDecodePlan(QSize stored, bool turned, QSize box, bool jpeg);

// The paper of the default printer; without one, the system's paper (/etc/papersize);
// otherwise A4.
QPageSize ReportDefaultPageSize();
// The page size a paper name stands for ("a4", "letter", "legal", "a5"); invalid for others.
QPageSize ReportPageSizeNamed(const QString& name);
