// A print job's port bytes laid out on sheets the way a printer lays them out, for the
// desktop's printing system: a line feed moves down one line, a carriage return back to the
// first column, a form feed to the top of the next sheet, and a sheet ends after
// LinesPerPage lines. Nothing is reflowed: every byte keeps the column it has on the port.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct SheetLine {
    int row;               // 0 = the sheet's top line
    std::string_view text; // code page 437, its first byte in the first column
};

struct PrintSheets {
    // Every sheet in order, each with its lines that hold text (blank lines are left out).
    std::vector<std::vector<SheetLine>> sheets;
    // The grid of every sheet: 80 columns and 66 lines, or more where the widest line or
    // LinesPerPage needs them.
    int columns = 80;
    int rows = 66;
    // Texts of the lines that a carriage return wrote over; the other lines are views into
    // the job's bytes.
    std::deque<std::string> overstruck;
};

// Lays out `job`, which must outlive the result. A form feed right after the sheet that
// LinesPerPage ended (with nothing printed since) begins no further sheet, so a page break
// after a full page gives no blank sheet, and no sheet that would carry no printed character
// is kept, wherever it falls (at the start, between two page breaks, at the end). An empty
// job has no sheet. A LinesPerPage below 1 ends sheets at form feeds only.
PrintSheets PrintSheetsLay(std::string_view job, int linesPerPage);
