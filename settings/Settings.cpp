/*
 * Reads and writes the settings record as a text file whose lines are known only by their number.
 * SettingsLoadFrom first fills in defaults and then overwrites what the lines supply, so a short
 * or damaged file still gives a complete record. SettingsFormat writes the same lines in the same
 * order, and the two must change together, or values land in the wrong members. Lines end in a
 * line feed and then a carriage return; the reader stops at the carriage return and skips line
 * feeds. Saving builds the whole text in memory before FileReplace touches the file.
 */
#include "settings/Settings.h"

#include "db/FileNames.h"
#include "db/FileReplace.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <size_t N>
void CopyText(char (&dst)[N], const char* src) {
    size_t n = strnlen(src, N - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// Scans up to `count` decimal integers separated by white space into `out[i]`, stopping
// at the first token that is not an integer.
void ScanNumbers(const std::string& line, int* const* out, int count) {
    const char* p = line.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f' || *p == '\r' || *p == '\n') ++p;
        const char* q = p;
        bool negative = false;
        if (*q == '+' || *q == '-') negative = *q++ == '-';
        // Values not reached keep what they held: "3 x 5" sets only the first number, and "12ab 7"
        // sets 12 and stops at "ab".
        if (*q < '0' || *q > '9') return;
        long long v = 0;
        while (*q >= '0' && *q <= '9') {
            // Digits stop being added once v reaches 2^40, so v cannot overflow however long the
            // number is; it is then far beyond int and the clamps below make it INT_MAX or
            // INT_MIN.
            if (v < 1LL << 40) v = v * 10 + (*q - '0');
            ++q;
        }
        if (negative) v = -v;
        if (v > INT_MAX) v = INT_MAX;
        if (v < INT_MIN) v = INT_MIN;
        *out[i] = static_cast<int>(v);
        p = q;
    }
}

constexpr int C(ColumnId c) {
    return static_cast<int>(c);
}

// Line 2 lists the display positions in its own order, Manufacturer before Quantity and
// Warranty; these are the ColumnId indexes in that order.
constexpr int kLine2Columns[kColumnIdCount] = {
    C(ColumnId::Item),       C(ColumnId::Serial),       C(ColumnId::Cost),
    C(ColumnId::Value),      C(ColumnId::Date),         C(ColumnId::Place),
    C(ColumnId::Street),     C(ColumnId::CityStateZip), C(ColumnId::Manufacturer),
    C(ColumnId::Quantity),   C(ColumnId::Warranty),     C(ColumnId::InsPolicy),
    C(ColumnId::InsCompany), C(ColumnId::Description)};

// Line 3: the view flags, the reserved value, the sort keys and the font flags.
constexpr int kLine3Count = kViewCount + 1 + kSortLevelCount + kFontCount;
// Line 6: lines per page, lines between records, printer port, labels at top, autowrap
// description, wrap left and right column.
constexpr int kLine6Count = 7;
// The lines after the numbers, from 1: the group names, the media folder, then an extension
// and a viewer program for each viewer.
constexpr int kLineFirstGroup = 8;
constexpr int kLineMedia = kLineFirstGroup + kGroupCount;
constexpr int kLineFirstPlayer = kLineMedia + 1;
// Each player takes two lines; the 1 comes off because kLineFirstPlayer is itself the first of
// them. With four players the last line is kLineFirstPlayer + 7.
constexpr int kLineCount = kLineFirstPlayer + 2 * kPlayerCount - 1;

void AppendNumbers(std::string& out, const int* values, int count, bool trailingSpace) {
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !trailingSpace) out += ' ';
        out += std::to_string(values[i]);
        if (trailingSpace) out += ' ';
    }
    out += "\n\r";
}

// The text must hold no carriage return: the reader would end the line there and take every later
// line for the wrong member.
void AppendLine(std::string& out, const char* text) {
    out += text;
    out += "\n\r";
}

} // namespace

void SettingsSetDefaults(Settings& s) {
    // The record is built in a zeroed copy, so members not set below are 0 or empty; the two that
    // must survive are carried over before s is overwritten as a whole.
    Settings d{};
    memcpy(d.LastDatabase, s.LastDatabase, sizeof d.LastDatabase);
    memcpy(d.WindowPlacement, s.WindowPlacement, sizeof d.WindowPlacement);
    d.DisplaySequence[C(ColumnId::Item)] = 1;
    d.DisplaySequence[C(ColumnId::Serial)] = 2;
    d.DisplaySequence[C(ColumnId::Date)] = 3;
    d.DisplaySequence[C(ColumnId::Warranty)] = 4;
    d.ViewFlags[0] = 1;
    d.ReservedValue = 1;
    d.SortKeys[0] = 1;
    d.SortKeys[1] = 2;
    d.SortKeys[2] = 3;
    d.FontFlags[1] = 1;
    d.PrintLine[C(ColumnId::Item)] = 1;
    d.PrintLine[C(ColumnId::Serial)] = 1;
    d.PrintLine[C(ColumnId::Cost)] = 1;
    d.PrintLine[C(ColumnId::Date)] = 1;
    d.PrintLine[C(ColumnId::InsCompany)] = 2;
    d.PrintColumn[C(ColumnId::Serial)] = 20;
    d.PrintColumn[C(ColumnId::Cost)] = 40;
    d.PrintColumn[C(ColumnId::Date)] = 60;
    d.LinesPerPage = 63;
    d.LinesBetweenRecords = 2;
    d.PrinterPort = 1;
    d.LabelsAtTop = 1;
    d.AutowrapDescription = 1;
    d.WrapLeftColumn = 1;
    d.WrapRightColumn = 78;
    for (int g = 0; g < kGroupCount; ++g) {
        std::string name = "Group " + std::to_string(g + 1) + " not used";
        CopyText(d.GroupNames[g], name.c_str());
    }
    CopyText(d.Players[0].Extension, "*");
    CopyText(d.Players[0].PlayerPath, "xdg-open"); // the desktop's own opener
    s = d;
}

std::string SettingsReadLine(std::FILE* f, int capacity) {
    std::string text;
    for (;;) {
        if (static_cast<int>(text.size()) >= capacity) {
            // A line exactly as long as the capacity still has its own line end, which
            // belongs to it and not to the following line.
            int c = std::fgetc(f);
            while (c == '\n') c = std::fgetc(f);
            if (c != '\r' && c != '\0' && c != EOF) std::ungetc(c, f);
            break;
        }
        int c = std::fgetc(f);
        if (c == EOF || c == '\r' || c == '\0') break;
        // The line feed comes before the carriage return that ends the line, so it is dropped, not
        // taken as an end; a carriage return followed by a line feed reads the same way.
        if (c == '\n') continue;
        text += static_cast<char>(c);
    }
    return text;
}

void SettingsLoadFrom(std::FILE* f, Settings& s) {
    SettingsSetDefaults(s);
    if (!f) return;
    constexpr int kNameMax = sizeof s.GroupNames[0] - 1;
    constexpr int kPathMax = sizeof s.MediaDirectory - 1;
    // Extensions share a capacity with group names (32) and programs with the media folder (255);
    // if one array changed size, the reader would cut its lines at the wrong length.
    static_assert(sizeof s.Players[0].Extension - 1 == kNameMax);
    static_assert(sizeof s.Players[0].PlayerPath - 1 == kPathMax);
    for (int line = 1; line <= kLineCount; ++line) {
        if (std::feof(f)) break;
        int capacity = 1023;
        if (line >= kLineFirstGroup && line < kLineMedia) capacity = kNameMax;
        if (line == kLineMedia) capacity = kPathMax;
        if (line >= kLineFirstPlayer)
            capacity = (line - kLineFirstPlayer) % 2 == 0 ? kNameMax : kPathMax;
        std::string text = SettingsReadLine(f, capacity);
        // An empty line at the end of the file is no line at all, so the default stays; an empty
        // line before that does clear a name or folder. A last line without a line end still
        // counts, since its text is not empty.
        if (text.empty() && std::feof(f)) break;
        switch (line) {
        case 1: {
            // The whole line is the path, so that folders with spaces work.
            if (!text.empty()) CopyText(s.LastDatabase, text.c_str());
            break;
        }
        case 2: {
            int* out[kColumnIdCount];
            // Number i of the line goes to the column kLine2Columns names, so the ninth number is
            // Manufacturer's position. SettingsFormat uses the same table the other way.
            for (int i = 0; i < kColumnIdCount; ++i) out[i] = &s.DisplaySequence[kLine2Columns[i]];
            ScanNumbers(text, out, kColumnIdCount);
            break;
        }
        case 3: {
            // Has to list its members in the order SettingsFormat writes them, one for each of
            // kLine3Count; a missing one would leave a null pointer for ScanNumbers to write
            // through.
            int* out[kLine3Count] = {&s.ViewFlags[0],  &s.ViewFlags[1], &s.ViewFlags[2],
                                     &s.ViewFlags[3],  &s.ViewFlags[4], &s.ViewFlags[5],
                                     &s.ReservedValue, &s.SortKeys[0],  &s.SortKeys[1],
                                     &s.SortKeys[2],   &s.FontFlags[0], &s.FontFlags[1],
                                     &s.FontFlags[2]};
            ScanNumbers(text, out, kLine3Count);
            break;
        }
        case 4:
        case 5: {
            int* values = line == 4 ? s.PrintLine : s.PrintColumn;
            int* out[kPrintSlotCount];
            for (int i = 0; i < kPrintSlotCount; ++i) out[i] = &values[i];
            ScanNumbers(text, out, kPrintSlotCount);
            break;
        }
        case 6: {
            int* out[kLine6Count] = {&s.LinesPerPage,   &s.LinesBetweenRecords, &s.PrinterPort,
                                     &s.LabelsAtTop,    &s.AutowrapDescription, &s.WrapLeftColumn,
                                     &s.WrapRightColumn};
            ScanNumbers(text, out, kLine6Count);
            break;
        }
        case 7: {
            int* out[kPlacementCount];
            for (int i = 0; i < kPlacementCount; ++i) out[i] = &s.WindowPlacement[i];
            ScanNumbers(text, out, kPlacementCount);
            break;
        }
        case kLineMedia:
            CopyText(s.MediaDirectory, text.c_str());
            break;
        default:
            if (line < kLineMedia) {
                CopyText(s.GroupNames[line - kLineFirstGroup], text.c_str());
            } else {
                // Counted from kLineFirstPlayer, offsets 0 and 1 belong to Players[0], 2 and 3 to
                // Players[1]; the even one is the extension, the odd one the program.
                PlayerEntry& p = s.Players[(line - kLineFirstPlayer) / 2];
                if ((line - kLineFirstPlayer) % 2 == 0)
                    CopyText(p.Extension, text.c_str());
                else
                    CopyText(p.PlayerPath, text.c_str());
            }
            break;
        }
    }
    // Runs after the loop because a file can hold 0 for the primary key, which is replaced by the
    // default 1; the other two keys may stay 0.
    if (s.SortKeys[0] == 0) s.SortKeys[0] = 1;
}

void SettingsLoad(const std::string& fileName, Settings& s) {
    // Only a regular file is read, and opening never waits (a FIFO without a writer).
    std::FILE* f = nullptr;
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = fdopen(fd, "rb");
    // After fdopen succeeds the stream owns fd and fclose closes it; only without a stream is it
    // closed here.
    if (!f && fd >= 0) close(fd);
    SettingsLoadFrom(f, s);
    if (f) std::fclose(f);
}

std::string SettingsFormat(const Settings& s, const std::string& databasePath) {
    std::string out;
    AppendLine(out, databasePath.c_str());
    int line2[kColumnIdCount];
    for (int i = 0; i < kColumnIdCount; ++i) line2[i] = s.DisplaySequence[kLine2Columns[i]];
    AppendNumbers(out, line2, kColumnIdCount, false);
    int line3[kLine3Count] = {s.ViewFlags[0], s.ViewFlags[1], s.ViewFlags[2],  s.ViewFlags[3],
                              s.ViewFlags[4], s.ViewFlags[5], s.ReservedValue, s.SortKeys[0],
                              s.SortKeys[1],  s.SortKeys[2],  s.FontFlags[0],  s.FontFlags[1],
                              s.FontFlags[2]};
    AppendNumbers(out, line3, kLine3Count, false);
    AppendNumbers(out, s.PrintLine, kPrintSlotCount, true);
    AppendNumbers(out, s.PrintColumn, kPrintSlotCount, true);
    int line6[kLine6Count] = {s.LinesPerPage,   s.LinesBetweenRecords, s.PrinterPort,
                              s.LabelsAtTop,    s.AutowrapDescription, s.WrapLeftColumn,
                              s.WrapRightColumn};
    AppendNumbers(out, line6, kLine6Count, false);
    AppendNumbers(out, s.WindowPlacement, kPlacementCount, false);
    for (const auto& name : s.GroupNames) AppendLine(out, name);
    AppendLine(out, s.MediaDirectory);
    for (const auto& p : s.Players) {
        AppendLine(out, p.Extension);
        AppendLine(out, p.PlayerPath);
    }
    return out;
}

std::string SettingsWriteFailedText(const std::string& fileName) {
    std::string shown = fileName;
    if (!shown.empty() && shown[0] != '/') {
        char cwd[4096];
        // cwd[1] is the terminator only when the folder is "/": there "tav.cnf" becomes
        // "/tav.cnf", while "/home" needs the slash for "/home/tav.cnf". If getcwd fails, the
        // relative name is shown.
        if (getcwd(cwd, sizeof cwd)) shown = std::string(cwd) + (cwd[1] ? "/" : "") + shown;
    }
    return "Can't write settings file " + shown;
}

bool SettingsSave(const Settings& settings, const std::string& fileName,
                  const int placement[kPlacementCount], const std::string& databasePath,
                  SaveResult* result) {
    // Set first, so that an empty name and a lack of memory, which end without a FileReplace
    // result, both report OpenFailed.
    if (result) *result = SaveResult::OpenFailed;
    if (fileName.empty()) return false;
    try {
        Settings s = settings;
        std::copy(placement, placement + kPlacementCount, s.WindowPlacement);
        const SaveResult saved = FileReplace(fileName, SettingsFormat(s, databasePath));
        if (result) *result = saved;
        if (saved == SaveResult::Ok) return true;
    } catch (const std::bad_alloc&) {
        // No memory to build the text: the file is not written, as when a write fails.
    }
    return false;
}

std::string SettingsPathFor(const std::string& databasePath) {
    // Only the file name's dots count: folders named like "ann.lee" are common here.
    const size_t dot = FileNameDot(databasePath);
    if (dot == std::string::npos) return kGlobalSettingsFile;
    // dot + 1 keeps the dot: for "house.tav" dot is 5, "house." is kept and the result is
    // "house.cnf".
    return databasePath.substr(0, dot + 1) + "cnf";
}
