// The parts of the insurance report that make it a claim record: the policies against the
// inventory's value, each item's files and dates, the proof summary, the signature page.
#include "print/InsuranceReport.h"

#include "db/Cp437.h"
#include "db/Fields.h"
#include "db/InventoryRecord.h"

#include <cstdio>
#include <cstring>

const char* const kReportDeclarationTitle = "Declaration";
const char* const kReportDeclarationText =
    "I declare that the items in this inventory are mine or in my care, and that what it says "
    "about them, their cost and their value is true to the best of my knowledge.";

std::string ReportMoneyText(double amount, const std::string& currency) {
    const std::string figure = ReportAmountText(amount);
    return currency.empty() ? figure : figure + " " + currency;
}

// A policy without a contents limit returns early with a plain statement, so no comparison is ever
// made for it. Otherwise the text and the exceeded flag come from the same test: with a limit of
// 50000 and a value of 62000, the line warns that the limit is exceeded by 12000.
ReportPolicyLine ReportPolicyLineFor(const InsurancePolicy& p, double value,
                                     const std::string& currency) {
    ReportPolicyLine line;
    line.number = p.number;
    line.insurer = p.insurer;
    line.limit = p.contentsLimit;
    std::string name = "Policy " + (p.number.empty() ? std::string("(no number)") : p.number);
    if (!p.insurer.empty()) name += ", " + p.insurer;
    // This tests whether a limit is present, not its size: a limit of zero counts as given, and
    // any value above zero exceeds it.
    if (!p.contentsLimit) {
        line.text = name + ": no contents limit given.";
        return line;
    }
    const std::string limit = ReportMoneyText(*p.contentsLimit, currency);
    const std::string worth = ReportMoneyText(value, currency);
    // Strictly greater, so a value equal to the limit is reported as within it.
    line.exceeded = value > *p.contentsLimit;
    if (line.exceeded)
        line.text = "Warning: the inventory's value today, " + worth +
                    ", exceeds the contents limit of " + name + ", " + limit + ", by " +
                    ReportMoneyText(value - *p.contentsLimit, currency) +
                    ". The contents may be underinsured.";
    else
        line.text = name + ": contents limit " + limit + "; the inventory's value today, " + worth +
                    ", is within it.";
    return line;
}

std::optional<CivilDate> ReportDateParse(const std::string& date) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The trailing %c matches only when something follows the day, which makes the count 4:
    // "2024-05-01x" is refused, as is "2024-05" with a count of 2. The widths are upper bounds, so
    // "2024-5-1" passes.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const CivilDate day{y, m, d};
    // The range check lets through days that the month lacks. Turning the date into a day number
    // and back changes such a date, so 2023-02-30 comes back different and is refused.
    if (CivilFromDays(DaysFromCivil(day)) != day) return std::nullopt;
    return day;
}

ReportItemFiles ReportItemFilesOf(const std::vector<ItemFile>& files) {
    ReportItemFiles out;
    // Order matters twice. A receipt is taken out first, so a receipt that is an image never
    // counts as a photo. Photos fill their list up to kReportPhotosMost and the rest overflow into
    // morePhotos. A record's own photo that is missing stays among the photos whatever its kind,
    // so that its absence can be shown there.
    for (const ItemFile& f : files) {
        if (f.receipt) {
            out.receipts.push_back(f);
        } else if (f.kind == ItemFileKind::Image || (f.photo && !f.exists)) {
            (out.photos.size() < kReportPhotosMost ? out.photos : out.morePhotos).push_back(f);
        } else {
            out.others.push_back(f);
        }
    }
    return out;
}

// The result runs parallel to `records`: entry i holds the files of records[i], and callers pair
// the two by index.
std::vector<std::vector<ItemFile>>
ReportFilesFind(const std::vector<const InventoryRecord*>& records, const Settings& s,
                const std::string& databasePath, const std::string& workingFolder) {
    PhotoFolderIndex index;
    std::vector<std::vector<ItemFile>> files;
    files.reserve(records.size());
    for (const InventoryRecord* r : records)
        files.push_back(
            ItemFilesList(RecordField(r, kFieldPhoto), s, databasePath, workingFolder, index));
    return files;
}

// `files` must hold an entry for each record, since it is indexed without a check. An item is
// listed once under each kind of proof it lacks, so one lacking two kinds appears in two lists.
ReportProofSummary ReportProofSummaryOf(const std::vector<const InventoryRecord*>& records,
                                        const std::vector<std::vector<ItemFile>>& files) {
    ReportProofSummary summary;
    summary.records = static_cast<int>(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const ItemProof proof = ItemProofOf(records[i], files[i]);
        for (int k = 0; k < kProofKindCount; ++k)
            if (!proof.has[k])
                summary.lacking[k].push_back(Cp437ToUtf8(RecordField(records[i], FieldId::Item)));
    }
    return summary;
}

std::string ReportProofHeading(ProofKind k) {
    std::string name = ProofKindName(k);
    return "No " + name;
}

std::vector<ReportField> ReportItemFields(const InventoryRecord& r, const Settings& s,
                                          const std::optional<CivilDate>& today) {
    // The base fields keep their order; derived lines are slotted in straight after the field they
    // explain. The match is on the label's text, so renaming "Purchased" or "Warranty" where the
    // fields are built would silently drop these lines.
    std::vector<ReportField> base = ReportRecordFields(r, s);
    std::vector<ReportField> out;
    out.reserve(base.size() + 3);
    const std::optional<CivilDate> bought = RecordPurchaseDate(&r);
    for (ReportField& f : base) {
        const bool purchased = std::strcmp(f.label, "Purchased") == 0;
        const bool warranty = std::strcmp(f.label, "Warranty") == 0;
        // Copied before the move below, which may leave f.text empty; the warranty lines still
        // need it.
        const std::string text = f.text;
        out.push_back(std::move(f));
        if (purchased && bought && today) out.push_back({"Age", AgeText(*bought, *today)});
        if (warranty && today && !text.empty()) {
            const WarrantyState w = RecordWarranty(&r, *today);
            const std::string ends = WarrantyStateText(w, text);
            if (!ends.empty()) out.push_back({"Warranty ends", ends});
        }
    }
    return out;
}
