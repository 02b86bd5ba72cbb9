#include "print/PrintEngine.h"

#include "db/ParallelChunks.h"
#include "db/RecordList.h"
#include "settings/Settings.h"
#include "views/TableRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Only columns 1 to 79 of a line are ever placed.
constexpr int kPrintColumnLast = 79;
// Settings files are not range-checked, so a hand-edited number could ask for billions of
// lines or spaces per record. Nothing the layout dialog offers comes near these bounds.
constexpr int kPrintLineMax = 132;
constexpr int kLinesBetweenMax = 132;
constexpr int kWrapColumnMax = 132;

constexpr int kFieldDay = static_cast<int>(FieldId::Day);
constexpr int kFieldMonth = static_cast<int>(FieldId::Month);
constexpr int kFieldYear = static_cast<int>(FieldId::Year);

std::string_view FieldText(const RecordTexts& t, int field) {
    return {t.text[field], t.length[field]};
}

void AmountMeasure(std::string_view text, size_t& integer, size_t& fraction) {
    const size_t p = text.find('.');
    if (p != std::string_view::npos && p > 0) {
        integer = std::max(integer, p);
        fraction = std::max(fraction, text.size() - p - 1);
    } else {
        integer = std::max(integer, text.size());
    }
}

void AmountField(std::string& block, const RecordTexts& t, FieldId field,
                 const AmountFormat& format) {
    // The field's leading number in double precision, so amounts print exact to the cent.
    AmountAppend(block, AmountRead(t.text[static_cast<int>(field)]), format.width,
                 format.precision);
    block.append(2, ' ');
}

// Lays the Description between the wrap columns, ending each line it fills; afterwards the
// block's last line is empty.
int DescriptionWrap(const PrintJob& job, std::string_view text, std::string& block) {
    const Settings& s = *job.settings;
    const int left = std::min(s.WrapLeftColumn, kWrapColumnMax);
    const long right = s.WrapRightColumn;
    int lines = 0;
    size_t pos = 0;
    bool firstLine = true;
    while (pos < text.size()) {
        // a. Pad to the left wrap column. A line that starts empty (every line after the
        // first) counts as padded, even when the left column is 1.
        size_t length = LineLength(block);
        const bool padded = length == 0 || static_cast<long>(length) < left - 1;
        while (static_cast<long>(length) < left - 1) {
            block += ' ';
            ++length;
        }
        // b. Skip spaces.
        while (pos < text.size() && text[pos] == ' ') ++pos;
        // c. Copy while the line is shorter than the right column.
        const size_t lineStart = block.size() - length;
        const size_t copyStart = block.size();
        const size_t from = pos;
        while (pos < text.size() && static_cast<long>(block.size() - lineStart) < right)
            block += text[pos++];
        const size_t copied = pos - from;
        if (copied == 0 && pos < text.size() && padded) {
            // e. The line reaches the right column before any character: one goes on it
            // regardless, so that the Description always comes to an end.
            block += text[pos++];
        } else if (copied > 0 && pos < text.size() && text[pos] != ' ') {
            // d. Break at the last space copied on this line.
            size_t space = block.size();
            while (space > copyStart && block[space - 1] != ' ') --space;
            if (space > copyStart) {
                --space; // the space itself goes back too
                pos = from + (space - copyStart);
                block.resize(space);
            } else if (firstLine && static_cast<long>(copyStart - lineStart) + 1 > left) {
                // The first line began right of the left column: the word moves whole to
                // the next line.
                pos = from;
                block.resize(copyStart);
            }
            // Otherwise the word is split at the right column.
        }
        // f. End the line.
        block += job.lineEnd;
        ++lines;
        firstLine = false;
    }
    return lines;
}

// Appends one field's text at the end of the block; returns the lines it ended (only a
// wrapped Description ends lines).
int FieldAppend(const PrintJob& job, const RecordTexts& r, ColumnId id, std::string& block) {
    switch (id) {
    case ColumnId::Cost:
        AmountField(block, r, FieldId::Cost, job.amounts.cost);
        return 0;
    case ColumnId::Value:
        AmountField(block, r, FieldId::Value, job.amounts.value);
        return 0;
    case ColumnId::Date: {
        const std::string_view day = FieldText(r, kFieldDay);
        if (day.size() < 2) block += ' ';
        block.append(day);
        block += '-';
        block.append(FieldText(r, kFieldMonth));
        block += '-';
        block.append(FieldText(r, kFieldYear));
        return 0;
    }
    case ColumnId::Description:
        if (job.settings->AutowrapDescription != 0)
            return DescriptionWrap(job, FieldText(r, static_cast<int>(FieldId::Description)),
                                   block);
        break;
    default:
        break;
    }
    block.append(FieldText(r, ColumnField(static_cast<int>(id))));
    return 0;
}

// Appends up to B empty lines to the block, stopping after the one that brings the page to
// its end.
void EmptyLinesAppend(PrintJob& job, int& n) {
    const int between = std::min(job.settings->LinesBetweenRecords, kLinesBetweenMax);
    for (int i = 0; i < between; ++i) {
        job.block += job.lineEnd;
        ++n;
        ++job.pageLines;
        if (job.pageLines >= job.settings->LinesPerPage) break;
    }
}

void Emit(PrintJob& job, PrintSink& sink, std::string_view piece) {
    sink.Emit(piece);
    job.byteCount += piece.size();
}

void PageBreak(PrintJob& job, PrintSink& sink, int n) {
    Emit(job, sink, job.pageBreak);
    job.pageLines = n;
    if (job.settings->LabelsAtTop == 1) {
        Emit(job, sink, job.heading);
        job.pageLines += job.headingLines;
    }
}

} // namespace

const char* ColumnHeading(ColumnId id) {
    return ColumnOf(id).heading;
}

namespace {

// The widest integer part and fraction of Cost and Value.
struct AmountMeasures {
    size_t costInteger = 0, costFraction = 0, valueInteger = 0, valueFraction = 0;
    void Take(const InventoryRecord* record) {
        RecordTexts r;
        RecordTextsOf(record, r, static_cast<int>(FieldId::Value) + 1);
        AmountMeasure(FieldText(r, static_cast<int>(FieldId::Cost)), costInteger, costFraction);
        AmountMeasure(FieldText(r, static_cast<int>(FieldId::Value)), valueInteger, valueFraction);
    }
    void Take(const AmountMeasures& m) {
        costInteger = std::max(costInteger, m.costInteger);
        costFraction = std::max(costFraction, m.costFraction);
        valueInteger = std::max(valueInteger, m.valueInteger);
        valueFraction = std::max(valueFraction, m.valueFraction);
    }
};

// Lists at least this long are measured a chunk of records at a time on several threads.
constexpr size_t kMeasureInChunksFrom = size_t{1} << 15;
constexpr size_t kMeasureChunk = size_t{1} << 13;

} // namespace

AmountFormats AmountWidths(InventoryRecord* anchor) {
    AmountMeasures m;
    const std::vector<InventoryRecord*>* order = ListOrder(anchor);
    if (order && order->size() >= kMeasureInChunksFrom) {
        const std::vector<InventoryRecord*>& records = *order;
        const size_t chunks = (records.size() + kMeasureChunk - 1) / kMeasureChunk;
        std::vector<AmountMeasures> measured(chunks);
        ChunksRun(chunks, ParallelThreads(chunks), [&](size_t c) {
            const size_t from = c * kMeasureChunk;
            const size_t to = std::min(records.size(), from + kMeasureChunk);
            for (size_t i = from; i < to; ++i) {
                RecordsAhead(records.data() + i, to - i);
                measured[c].Take(records[i]);
            }
        });
        for (const AmountMeasures& part : measured) m.Take(part);
    } else {
        ListForEach(anchor, [&](const InventoryRecord* r) { m.Take(r); });
    }
    AmountFormats f;
    f.cost = {static_cast<int>(m.costInteger + 1 + m.costFraction),
              static_cast<int>(m.costFraction)};
    f.value = {static_cast<int>(m.valueInteger + 1 + m.valueFraction),
               static_cast<int>(m.valueFraction)};
    return f;
}

size_t LineLength(std::string_view text) {
    size_t i = text.size();
    while (i > 0 && text[i - 1] != '\n' && text[i - 1] != '\r' && text[i - 1] != '\f') --i;
    return text.size() - i;
}

void ColumnPad(std::string& text, int column) {
    size_t length = LineLength(text);
    if (length > 0) {
        text += ' ';
        ++length;
    }
    if (column - 1 > static_cast<long>(length))
        text.append(static_cast<size_t>(column - 1) - length, ' ');
}

void PrintJobStart(PrintJob& job, const Settings& s, InventoryRecord* anchor,
                   std::string_view lineEnd, std::string_view pageBreak) {
    job.settings = &s;
    job.lineEnd = lineEnd;
    job.pageBreak = pageBreak;
    job.amounts = AmountWidths(anchor);
    job.pageLines = 0;
    job.byteCount = 0;

    job.highestLine = 0;
    for (int slot = 0; slot < kPrintSlotCount; ++slot)
        job.highestLine = std::max(job.highestLine, s.PrintLine[slot]);
    job.highestLine = std::min(job.highestLine, kPrintLineMax);
    job.lines.assign(static_cast<size_t>(job.highestLine), {});
    for (int line = 1; line <= job.highestLine; ++line)
        for (int column = 1; column <= kPrintColumnLast; ++column)
            for (int c = 0; c < kColumnIdCount; ++c)
                if (s.PrintLine[c] == line && s.PrintColumn[c] == column) {
                    job.lines[static_cast<size_t>(line - 1)].push_back(
                        {column, static_cast<ColumnId>(c)});
                    break;
                }

    job.heading.clear();
    job.headingLines = 0;
    if (s.LabelsAtTop == 1) HeadingBuild(job, job.heading, job.headingLines);
}

void HeadingBuild(const PrintJob& job, std::string& block, int& lines) {
    block.clear();
    size_t longest = 0;
    for (const auto& line : job.lines) {
        for (const PrintJob::Placement& p : line) {
            ColumnPad(block, p.column);
            block += ColumnHeading(p.id);
        }
        longest = std::max(longest, LineLength(block));
        if (!line.empty()) block += job.lineEnd;
    }
    block.append(longest + 1, '_');
    block += job.lineEnd;
    block += job.lineEnd;
    lines = job.highestLine + 2;
}

int RecordBlockBuild(const PrintJob& job, const InventoryRecord* record, std::string& block) {
    block.clear();
    RecordTexts r;
    RecordTextsOf(record, r);
    int lines = 0;
    for (const auto& line : job.lines) {
        for (const PrintJob::Placement& p : line) {
            ColumnPad(block, p.column);
            lines += FieldAppend(job, r, p.id, block);
        }
        block += job.lineEnd;
        ++lines;
    }
    return lines;
}

void PageStep(PrintJob& job, const InventoryRecord* r, PrintSink& sink) {
    int n = RecordBlockBuild(job, r, job.block);
    const size_t bare = job.block.size();
    job.pageLines += n;
    const int page = job.settings->LinesPerPage;
    if (job.pageLines > page) {
        PageBreak(job, sink, n);
        EmptyLinesAppend(job, n);
    } else {
        EmptyLinesAppend(job, n);
        // The record filled the page exactly and its empty lines run over: it moves on.
        if (job.pageLines > page) PageBreak(job, sink, n);
    }
    Emit(job, sink, job.block);
    job.byteCount += bare;
}

namespace {

void JobHeadingEmit(PrintJob& job, PrintSink& sink) {
    job.pageLines = 0;
    job.byteCount = 0;
    if (job.settings->LabelsAtTop != 1) return;
    Emit(job, sink, job.heading);
    job.pageLines = job.headingLines;
}

} // namespace

InventoryRecord* PrintJobRun(PrintJob& job, PrintSink& sink, InventoryRecord* anchor) {
    const GroupView& view = job.settings->ViewFlags;
    JobHeadingEmit(job, sink);
    InventoryRecord* r = ViewFirst(anchor, view);
    if (!r || !InViewedGroup(r, view)) return nullptr;
    if (const std::vector<InventoryRecord*>* order = ListOrder(r)) {
        // The list's order, read ahead: every record of the viewed group, from the first.
        InventoryRecord* last = nullptr;
        const size_t n = order->size();
        for (size_t i = 0; i < n; ++i) {
            RecordsAhead(order->data() + i, n - i);
            InventoryRecord* p = (*order)[i];
            if (!InViewedGroup(p, view)) continue;
            PageStep(job, p, sink);
            last = p;
            if (sink.Failed()) break;
        }
        return last;
    }
    // Up to and including the last record of the viewed group, where ViewNext stays put.
    for (;;) {
        PageStep(job, r, sink);
        InventoryRecord* next = ViewNext(r, view);
        if (next == r || sink.Failed()) return r;
        r = next;
    }
}

void PrintJobRunRecord(PrintJob& job, PrintSink& sink, const InventoryRecord* r) {
    JobHeadingEmit(job, sink);
    PageStep(job, r, sink);
}

namespace {

// One chunk of the list's order laid out on its own: the bare blocks of its records in the
// viewed group, one after the other, with each block's length and line count. Where the
// page breaks and the empty lines go is settled afterwards, in list order.
struct PrintChunk {
    std::string blocks;
    std::vector<uint32_t> length;
    std::vector<int> lines;
    std::vector<uint8_t> breakBefore; // a page break (and the headings) before the block
    std::vector<int> empty;           // empty lines after the block
    InventoryRecord* last = nullptr;  // the chunk's last record in the viewed group
    size_t at = 0;                    // where the chunk's text begins in the whole text
    size_t size = 0;                  // and its length there
};

} // namespace

namespace {

InventoryRecord* PrintJobTextInChunks(PrintJob& job, std::string& text,
                                      const std::vector<InventoryRecord*>& records,
                                      const GroupView& view, size_t chunkRecords) {
    const Settings& s = *job.settings;
    const bool labels = s.LabelsAtTop == 1;
    chunkRecords = std::max<size_t>(1, chunkRecords);
    const size_t count = (records.size() + chunkRecords - 1) / chunkRecords;
    std::vector<PrintChunk> chunks(count);

    // The blocks, chunk by chunk.
    ChunksRun(count, count > 1 ? ParallelThreads(count) : 1, [&](size_t c) {
        PrintChunk& chunk = chunks[c];
        const size_t from = c * chunkRecords;
        const size_t to = std::min(records.size(), from + chunkRecords);
        std::string block;
        for (size_t i = from; i < to; ++i) {
            RecordsAhead(records.data() + i, to - i);
            InventoryRecord* r = records[i];
            if (!InViewedGroup(r, view)) continue;
            chunk.lines.push_back(RecordBlockBuild(job, r, block));
            chunk.length.push_back(static_cast<uint32_t>(block.size()));
            chunk.blocks += block;
            chunk.last = r;
        }
    });

    // The pages, in list order, as PageStep counts them.
    job.pageLines = labels ? job.headingLines : 0;
    job.byteCount = labels ? job.heading.size() : 0;
    const int page = s.LinesPerPage;
    const int between = std::min(s.LinesBetweenRecords, kLinesBetweenMax);
    const size_t breakSize = job.pageBreak.size() + (labels ? job.heading.size() : 0);
    size_t at = job.byteCount;
    InventoryRecord* last = nullptr;
    for (PrintChunk& chunk : chunks) {
        chunk.at = at;
        const size_t blocks = chunk.lines.size();
        chunk.breakBefore.resize(blocks);
        chunk.empty.resize(blocks);
        for (size_t b = 0; b < blocks; ++b) {
            const int n = chunk.lines[b];
            bool broken = false;
            int empty = 0;
            // As in PageStep, a break after the empty lines counts them with the block.
            auto pageBreak = [&](int lines) {
                broken = true;
                job.pageLines = lines + (labels ? job.headingLines : 0);
            };
            auto emptyLines = [&] {
                for (int i = 0; i < between; ++i) {
                    ++empty;
                    ++job.pageLines;
                    if (job.pageLines >= page) break;
                }
            };
            job.pageLines += n;
            if (job.pageLines > page) {
                pageBreak(n);
                emptyLines();
            } else {
                emptyLines();
                if (job.pageLines > page) pageBreak(n + empty);
            }
            chunk.breakBefore[b] = broken;
            chunk.empty[b] = empty;
            const size_t bytes = (broken ? breakSize : 0) + chunk.length[b] +
                                 static_cast<size_t>(empty) * job.lineEnd.size();
            at += bytes;
            job.byteCount += bytes + chunk.length[b];
        }
        chunk.size = at - chunk.at;
        if (chunk.last) last = chunk.last;
    }

    // The whole text: the headings, then each chunk at its place.
    text.reserve(at);
    LargePagesAdvise(text.data(), at);
    text.resize(at);
    if (labels) std::memcpy(text.data(), job.heading.data(), job.heading.size());
    ChunksRun(count, count > 1 ? ParallelThreads(count) : 1, [&](size_t c) {
        PrintChunk& chunk = chunks[c];
        char* out = text.data() + chunk.at;
        const char* block = chunk.blocks.data();
        auto put = [&](const std::string& piece) {
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        };
        for (size_t b = 0; b < chunk.lines.size(); ++b) {
            if (chunk.breakBefore[b]) {
                put(job.pageBreak);
                if (labels) put(job.heading);
            }
            std::memcpy(out, block, chunk.length[b]);
            out += chunk.length[b];
            block += chunk.length[b];
            for (int e = 0; e < chunk.empty[b]; ++e) put(job.lineEnd);
        }
        std::string().swap(chunk.blocks);
    });
    return last;
}

} // namespace

InventoryRecord* PrintJobText(PrintJob& job, std::string& text, InventoryRecord* anchor,
                              size_t chunkRecords) {
    text.clear();
    const GroupView& view = job.settings->ViewFlags;
    InventoryRecord* first = ViewFirst(anchor, view);
    const std::vector<InventoryRecord*>* order =
        first && InViewedGroup(first, view) ? ListOrder(first) : nullptr;
    if (order && order->size() > chunkRecords) {
        try {
            return PrintJobTextInChunks(job, text, *order, view, chunkRecords);
        } catch (const std::bad_alloc&) {
            // No memory for the chunks beside the text: the plain walk needs less.
            std::string().swap(text);
        }
    }
    TextSink sink(text);
    return PrintJobRun(job, sink, anchor);
}
