#include "exchange/Export.h"

#include "app/AppState.h"
#include "app/WindowSystem.h"
#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "exchange/ExchangeStrings.h"
#include "settings/FileCommands.h"
#include "settings/Settings.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr char kLineEnd[] = "\n\r"; // LF CR, in that order

// Output gathered into large pieces; the first failed write is remembered.
class Output {
  public:
    explicit Output(int fd) : fd_(fd) { buffer_.reserve(kChunk + 2048); }
    std::string& Text() { return buffer_; }
    void Flush(bool always = false) {
        if (!always && buffer_.size() < kChunk) return;
        const char* p = buffer_.data();
        size_t n = buffer_.size();
        while (ok_ && n > 0) {
            const ssize_t w = write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok_ = false;
                break;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
        buffer_.clear();
    }
    bool Done() {
        Flush(true);
        return ok_;
    }

  private:
    static constexpr size_t kChunk = 64 * 1024;
    int fd_;
    std::string buffer_;
    bool ok_ = true;
};

// The fields to write, in line order: for each position 1 to 16 the fields placed there.
int WrittenFields(const FieldLayout& layout, int order[kFieldIdCount]) {
    int count = 0;
    for (int k = 1; k <= kFieldIdCount; ++k)
        for (int f = 0; f < kFieldIdCount; ++f)
            if (layout.position[f] == k && count < kFieldIdCount) order[count++] = f;
    return count;
}

// Calls `handle` for each record of the viewed group: from ViewFirst until ViewNext gives
// back its own argument.
template <typename Handle>
void ViewWalk(InventoryRecord* anchor, const GroupView& view, Handle handle) {
    InventoryRecord* previous = nullptr;
    for (InventoryRecord* r = ViewFirst(anchor, view); r && r != previous; r = ViewNext(r, view)) {
        handle(r);
        previous = r;
    }
}

} // namespace

void SeparatorsTranslate(char* line, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (line[i] == ',')
            line[i] = ';';
        else if (line[i] == '^')
            line[i] = ',';
    }
}

void WidthsMeasure(InventoryRecord* anchor, const GroupView& view, int lengths[kFieldIdCount]) {
    for (int f = 0; f < kFieldIdCount; ++f) lengths[f] = 0;
    ViewWalk(anchor, view, [&](const InventoryRecord* r) {
        for (int f = 0; f < kFieldIdCount; ++f)
            lengths[f] = std::max(lengths[f], static_cast<int>(RecordFieldHeldLength(r, f)));
    });
}

bool CommaWrite(int fd, InventoryRecord* anchor, const GroupView& view, const FieldLayout& layout) {
    int order[kFieldIdCount];
    const int count = WrittenFields(layout, order);
    Output out(fd);
    char line[1024];
    ViewWalk(anchor, view, [&](const InventoryRecord* r) {
        size_t len = 0;
        for (int k = 0; k < count; ++k) {
            const size_t n = RecordFieldHeldLength(r, order[k]);
            memcpy(line + len, RecordField(r, order[k]), n);
            len += n;
            line[len++] = '^';
        }
        SeparatorsTranslate(line, len);
        if (len > 0) --len; // the comma after the last value
        std::string& text = out.Text();
        text.append(line, len);
        text.append(kLineEnd, 2);
        out.Flush();
    });
    return out.Done();
}

bool ColumnsWrite(int fd, InventoryRecord* anchor, const GroupView& view, FieldLayout& layout) {
    int measured[kFieldIdCount];
    WidthsMeasure(anchor, view, measured);
    for (int f = 0; f < kFieldIdCount; ++f)
        if (layout.width[f] == 0) layout.width[f] = measured[f] + 2;
    int order[kFieldIdCount];
    const int count = WrittenFields(layout, order);
    Output out(fd);
    ViewWalk(anchor, view, [&](const InventoryRecord* r) {
        std::string& text = out.Text();
        for (int k = 0; k < count; ++k) {
            const int f = order[k];
            const size_t width = static_cast<size_t>(std::max(layout.width[f], 0));
            const size_t n = std::min(RecordFieldHeldLength(r, f), width);
            text.append(RecordField(r, f), n);
            text.append(width - n, ' ');
        }
        text.append(kLineEnd, 2);
        out.Flush();
    });
    return out.Done();
}

void ExportOpen(LayoutKind kind) {
    const std::optional<std::string> chosen = OpenFileAsk(kStrExport, kStrExportPattern);
    if (!chosen) return;
    // The file is written beside its final name and put in place only once it is complete,
    // so a failed write leaves no shortened file that looks like a finished export.
    InventoryRecord* const anchor = App().anchor;
    const GroupView& view = CurrentSettings().ViewFlags;
    FieldLayout& layout = CurrentFieldLayout();
    const SaveResult result = FileReplace(*chosen, [&](int fd) {
        return kind == LayoutKind::Columns ? ColumnsWrite(fd, anchor, view, layout)
                                           : CommaWrite(fd, anchor, view, layout);
    });
    if (result == SaveResult::OpenFailed)
        WarningMessage("Could not open file for Export");
    else if (result == SaveResult::WriteFailed)
        WarningMessage("Could not write file for Export; nothing was exported");
}
