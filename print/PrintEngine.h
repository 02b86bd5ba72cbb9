// The printed form of records: the amount formats, the column headings, one record's block
// and the pagination that joins them. Everything here builds bytes; where they go (a printer
// port, the clipboard text, or nowhere when only counting) is the job's sink.
#pragma once

#include "db/InventoryRecord.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Settings;

// Width W and decimals P of the printed amounts of one column.
struct AmountFormat {
    int width = 1;
    int precision = 0;
};
struct AmountFormats {
    AmountFormat cost;
    AmountFormat value;
};

// Measures the amount formats of Cost (new) and Value (today) over every record of the list,
// whatever the viewed group, so that printed amounts line up from record to record.
AmountFormats AmountWidths(InventoryRecord* anchor);

// Length of the text's last line: the characters after its last line feed, carriage return
// or form feed (the whole text when it has none).
size_t LineLength(std::string_view text);
// Pads the last line of `text` with spaces up to `column` (1 = leftmost): one space first
// when the line is not empty, then spaces until the line is `column` - 1 long.
void ColumnPad(std::string& text, int column);

// Where the emitted pieces of a job go.
class PrintSink {
  public:
    virtual ~PrintSink() = default;
    virtual void Emit(std::string_view piece) = 0;
    // True once the destination has failed; the job then stops.
    virtual bool Failed() const { return false; }
};

// Appends every piece to a text.
class TextSink : public PrintSink {
  public:
    explicit TextSink(std::string& text) : text_(text) {}
    void Emit(std::string_view piece) override { text_.append(piece); }

  private:
    std::string& text_;
};

// Takes nothing: the counting pass.
class CountSink : public PrintSink {
  public:
    void Emit(std::string_view) override {}
};

// The state of one print or copy job, set up afresh for each.
struct PrintJob {
    const Settings* settings = nullptr;
    std::string lineEnd;
    std::string pageBreak;
    AmountFormats amounts;
    std::string heading; // heading block, when LabelsAtTop is 1
    int headingLines = 0;
    int pageLines = 0;    // lines used on the current page
    size_t byteCount = 0; // grows with every emitted piece (see PageStep)
    std::string block;    // the block being laid out, reused from record to record

    // Where each column is placed, by print line: built once per job.
    struct Placement {
        int column;  // 1 to 79
        ColumnId id; // the first ColumnId at that line and column
    };
    int highestLine = 0;                       // M: the highest PrintLine of all 15 slots
    std::vector<std::vector<Placement>> lines; // index L - 1, each ordered by column
};

// Sets up a job: line end, page break, amount formats, the placements of the layout and,
// when LabelsAtTop is 1, the heading block. Page line count and byte count start at 0.
void PrintJobStart(PrintJob& job, const Settings& s, InventoryRecord* anchor,
                   std::string_view lineEnd, std::string_view pageBreak);

// Builds the heading block and its line count (highest print line + 2).
void HeadingBuild(const PrintJob& job, std::string& block, int& lines);
// Lays out one record into `block` (replacing it); returns its line count.
int RecordBlockBuild(const PrintJob& job, const InventoryRecord* r, std::string& block);
// Adds one record to the paginated output: page break and headings when it does not fit,
// its empty lines, then the block itself.
void PageStep(PrintJob& job, const InventoryRecord* r, PrintSink& sink);

// The whole output of a job: the headings when LabelsAtTop is 1, then every record of the
// viewed group of the job's settings in list order. Page line count and byte count start from 0.
// Returns the last record stepped (null when the viewed group is empty); stops early when the sink
// fails.
InventoryRecord* PrintJobRun(PrintJob& job, PrintSink& sink, InventoryRecord* anchor);
// The whole output of PrintJobRun as one text, the same bytes that a TextSink receives, with
// the job left as PrintJobRun leaves it. The records are laid out `chunkRecords` at a time,
// several chunks at once on a long list.
constexpr size_t kPrintTextChunk = 4096;
InventoryRecord* PrintJobText(PrintJob& job, std::string& text, InventoryRecord* anchor,
                              size_t chunkRecords = kPrintTextChunk);
// The same for one record: the headings, then the record with its empty lines.
void PrintJobRunRecord(PrintJob& job, PrintSink& sink, const InventoryRecord* r);

// The heading of a column as printed.
const char* ColumnHeading(ColumnId id);
