// The help library TAV.HLP: a plain-text file of numbered panels, each with a title and
// its text, and the fixed panel numbers through which the program asks for help.
//
// Format (UTF-8 text, one construct per line):
//   # comment                      ignored anywhere
//   TAVIMO HELP 1                  first line that is not a comment or blank
//   [2420] Add Record              starts panel 2420 with its title
//   == Heading                     a subheading inside a panel
//   - item                         a bulleted item; indented lines continue it
//   Term :: explanation            a row of a two-column table (fields, keys)
//   | text                         a line shown as it is, in a fixed-width font
//   other lines                    paragraph text; a blank line ends a paragraph
// Inside text, **words** are shown bold and {2440} or {2440 some words} link to a panel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HelpBlock {
    enum class Kind { Paragraph, Heading, Bullet, Term, Literal };
    Kind kind = Kind::Paragraph;
    std::string term; // Term rows only
    std::string text;
};

struct HelpPanel {
    int number = 0;
    std::string title;
    std::vector<HelpBlock> blocks;
};

struct HelpLibrary {
    std::vector<HelpPanel> panels; // in file order
    // The panel with `number`, or null.
    const HelpPanel* Find(int number) const;
};

// Fixed panel numbers of the program.
constexpr int kHelpPanelMainWindow = 2100;  // extended help of the main window
constexpr int kHelpPanelUsingHelp = 2900;   // how to use the help window itself
constexpr int kHelpPanelKeys = 2930;        // keys help
constexpr int kHelpPanelProductInfo = 3100; // extended help of Product Information
constexpr int kHelpPanelProductInfoOk = 3110;

// Panel of a Product Information control (help subtable 3000); 0 when it has none.
int HelpProductInfoItemPanel(int controlId);
// Every panel number the program asks the library for.
std::vector<int> HelpPanelsUsed();

// Parses a whole library. On failure returns false, leaves `out` empty and, when `error`
// is given, says what is wrong and on which line.
bool HelpLibraryParse(std::string_view text, HelpLibrary& out, std::string* error = nullptr);
// Reads and parses the file at `path`.
bool HelpLibraryLoad(const std::string& path, HelpLibrary& out, std::string* error = nullptr);

// Where the library `name` is looked for, in order: beside the executable (`exeDir`), in
// the installed data folder as reached from the executable's folder (`exeDir`/../share/tavimo
// for the usual layout), in the current folder.
std::vector<std::string> HelpLibraryCandidates(const std::string& exeDir, const std::string& name);
// The first candidate that exists as a regular file; empty when none does.
std::string HelpLibraryLocate(const std::vector<std::string>& candidates);

// The panels in index order: by title, ignoring case, then by number.
std::vector<const HelpPanel*> HelpIndexOrder(const HelpLibrary& library);

// HTML for a panel, for a rich-text viewer. Links read "panel:NNNN"; a link to a panel the
// library lacks is shown as plain text.
std::string HelpPanelHtml(const HelpPanel& panel, const HelpLibrary& library);
// HTML of the index: every panel title, alphabetically, each a link.
std::string HelpIndexHtml(const HelpLibrary& library);
