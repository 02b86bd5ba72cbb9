#include "print/PrintSheets.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kSheetColumns = 80;
constexpr int kSheetRows = 66;

// The line being printed: a view into the job while its bytes follow one another from the
// first column, a text of its own once a carriage return or a staircase line feed moves the
// column elsewhere.
class LineBuilder {
  public:
    explicit LineBuilder(std::string_view job) : job_(job) {}

    void Put(size_t at, int column) {
        if (!own_) {
            if (begin_ == kNone && column == 0) {
                begin_ = at;
                end_ = at + 1;
                return;
            }
            if (begin_ != kNone && at == end_ && column == static_cast<int>(end_ - begin_)) {
                ++end_;
                return;
            }
            // Anything else leaves the fast path for good.
            own_ = true;
            cells_.assign(begin_ == kNone ? std::string_view()
                                          : job_.substr(begin_, end_ - begin_));
        }
        const auto c = static_cast<size_t>(column);
        if (cells_.size() <= c) cells_.resize(c, ' ');
        if (cells_.size() == c)
            cells_.push_back(job_[at]);
        else
            cells_[c] = job_[at];
    }

    bool Empty() const { return own_ ? cells_.empty() : begin_ == kNone; }

    // The line's text, in `sheets` storage when it is its own; then starts a new line.
    std::string_view Take(PrintSheets& sheets) {
        std::string_view text;
        if (own_) {
            sheets.overstruck.push_back(std::move(cells_));
            text = sheets.overstruck.back();
        } else if (begin_ != kNone) {
            text = job_.substr(begin_, end_ - begin_);
        }
        own_ = false;
        begin_ = kNone;
        cells_.clear();
        return text;
    }

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    std::string_view job_;
    size_t begin_ = kNone;
    size_t end_ = 0;
    bool own_ = false;
    std::string cells_;
};

} // namespace

PrintSheets PrintSheetsLay(std::string_view job, int linesPerPage) {
    PrintSheets out;
    if (job.empty()) return out;
    const bool limited = linesPerPage >= 1;
    size_t sheet = 0;
    int row = 0;
    int column = 0;
    int highestRow = 0;
    size_t widest = 0;
    // The sheet was begun by running past LinesPerPage and nothing is printed on it yet.
    bool fresh = false;
    LineBuilder line(job);

    auto lineEnd = [&] {
        if (line.Empty()) return;
        const std::string_view text = line.Take(out);
        // Trailing spaces print nothing; the grid need not make room for them.
        const size_t last = text.find_last_not_of(' ');
        if (last == std::string_view::npos) return;
        if (out.sheets.size() <= sheet) out.sheets.resize(sheet + 1);
        out.sheets[sheet].push_back({row, text.substr(0, last + 1)});
        widest = std::max(widest, last + 1);
        highestRow = std::max(highestRow, row);
    };

    for (size_t i = 0; i < job.size(); ++i) {
        const char c = job[i];
        if (c == '\n') {
            lineEnd();
            ++row;
            if (limited && row >= linesPerPage) {
                row = 0;
                ++sheet;
                fresh = true;
            }
        } else if (c == '\r') {
            column = 0;
        } else if (c == '\f') {
            lineEnd();
            if (!fresh) ++sheet;
            fresh = false;
            row = 0;
            column = 0; // a printer's form feed also returns to the left margin
        } else {
            fresh = false;
            line.Put(i, column);
            ++column;
        }
    }
    lineEnd();

    out.sheets.resize(fresh ? sheet : sheet + 1);
    // A sheet that would carry no printed character is not printed, wherever it falls.
    std::erase_if(out.sheets, [](const std::vector<SheetLine>& s) { return s.empty(); });
    out.columns = std::max<int>(kSheetColumns, static_cast<int>(widest));
    out.rows = std::max({kSheetRows, limited ? linesPerPage : 0, highestRow + 1});
    return out;
}
