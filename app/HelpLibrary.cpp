/*
 * Finds the help library on disk, parses its text into numbered panels, and turns those panels
 * into HTML for the viewer. The locating functions yield a path, the loader reads that file whole
 * and passes the text to the parser, and the HTML functions take the resulting HelpLibrary,
 * looking up link targets in it by number. No state is kept between calls. The caller owns the
 * library, and panel pointers handed out point into its vector, so they hold only while that
 * vector stays unchanged.
 */
#include "app/HelpLibrary.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

constexpr std::string_view kMagic = "TAVIMO HELP 1";
// 8 MiB, or 8,388,608 bytes. The limit bounds the memory spent on a wrongly chosen huge file; a
// text of exactly this size is still accepted.
constexpr std::size_t kMaxLibraryBytes = 8u << 20;
#ifdef TAVIMO_DATADIR_FROM_BINDIR
// Relative to the executable's folder, because HelpLibraryCandidates joins it to that folder with
// a slash.
constexpr const char* kDataDirFromBinDir = TAVIMO_DATADIR_FROM_BINDIR;
#else
constexpr const char* kDataDirFromBinDir = "../share/tavimo";
#endif

// The result is a view into the caller's text, so it must not outlive it. Only spaces and tabs go;
// the parser removes a carriage return itself.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Returns false in every case, so the parser can report and leave in one return statement.
bool Fail(std::string* error, int line, const std::string& what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// A line break in the source becomes a single space, and an empty target gets no leading one.
void AppendJoined(std::string& to, std::string_view more) {
    if (!to.empty()) to += ' ';
    to += more;
}

// Reads "[number] title"; false when the line is not a well-formed panel start.
bool PanelStart(std::string_view line, int& number, std::string& title) {
    if (line.empty() || line.front() != '[') return false;
    std::size_t close = line.find(']');
    // The opening bracket is at index 0, so a closing one at 2 to 6 means one to five characters
    // between them. That also keeps the number at 99999 or less, far from overflowing an int.
    if (close == std::string_view::npos || close < 2 || close > 6) return false;
    number = 0;
    for (std::size_t i = 1; i < close; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        number = number * 10 + (line[i] - '0');
    }
    title = std::string(Trim(line.substr(close + 1)));
    // Zero is refused as a panel number, which leaves it free to mean "no panel" in
    // HelpProductInfoItemPanel.
    return number > 0 && !title.empty();
}

// Bytes outside these four characters pass through unchanged, so UTF-8 sequences stay whole. The
// quote is escaped too.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// A link "{NNNN}" or "{NNNN words}" starting at text[at]; its length, or 0.
std::size_t LinkAt(std::string_view text, std::size_t at, int& number, std::string_view& words) {
    std::size_t i = at + 1;
    number = 0;
    std::size_t digits = 0;
    // Stops after five digits. In "{123456}" the sixth digit is then neither a brace nor a space,
    // so the text is no link and is shown as typed.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 5) {
        number = number * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i >= text.size()) return 0;
    if (text[i] == '}') {
        words = {};
        return i + 1 - at;
    }
    if (text[i] != ' ') return 0;
    std::size_t close = text.find('}', i);
    if (close == std::string_view::npos) return 0;
    // "{2440 }" leaves the words empty after trimming, so it acts just like "{2440}".
    words = Trim(text.substr(i + 1, close - i - 1));
    return close + 1 - at;
}

// Inline markup: **bold** and panel links.
std::string InlineHtml(std::string_view text, const HelpLibrary& library) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "**") == 0) {
            std::size_t close = text.find("**", i + 2);
            // At least one character must stand between the markers. For "****" the closing pair
            // is found at 2, which is not above 2, so the asterisks come out as plain text.
            if (close != std::string_view::npos && close > i + 2) {
                out += "<b>";
                // The recursion lets links work inside bold text. It goes only one level deep,
                // because the inner text ends at the first closing marker and so holds no further
                // pair.
                out += InlineHtml(text.substr(i + 2, close - i - 2), library);
                out += "</b>";
                i = close + 2;
                continue;
            }
        }
        if (text[i] == '{') {
            int number = 0;
            std::string_view words;
            if (std::size_t length = LinkAt(text, i, number, words)) {
                const HelpPanel* target = library.Find(number);
                // The link's own words win over the target's title. With neither words nor a
                // target, the link adds no text at all.
                std::string shown =
                    words.empty() ? (target ? target->title : std::string()) : std::string(words);
                if (target) {
                    out += "<a href=\"panel:" + std::to_string(number) + "\">";
                    AppendEscaped(out, shown);
                    out += "</a>";
                } else {
                    AppendEscaped(out, shown);
                }
                i += length;
                continue;
            }
        }
        // Copying byte by byte does not disturb UTF-8: the markup characters are ASCII and never
        // occur inside a longer sequence.
        AppendEscaped(out, text.substr(i, 1));
        ++i;
    }
    return out;
}

// Only the letters A to Z change case: the C library's case tables follow the desktop's
// language, and under Turkish "I" and "i" are not each other's capital.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

} // namespace

const HelpPanel* HelpLibrary::Find(int number) const {
    // Returns the first match; the parser refuses duplicate numbers, so a parsed library has at
    // most one.
    for (const HelpPanel& p : panels)
        if (p.number == number) return &p;
    return nullptr;
}

int HelpProductInfoItemPanel(int controlId) {
    return controlId == 1001 ? kHelpPanelProductInfoOk : 0;
}

std::vector<int> HelpPanelsUsed() {
    // This list is written out by hand, so a panel number newly used elsewhere has to be added
    // here as well.
    return {
        kHelpPanelMainWindow,
        kHelpPanelUsingHelp,
        kHelpPanelKeys,
        kHelpPanelProductInfo,
        kHelpPanelProductInfoOk,
        4163,
        4210, // Open and Save As file dialogs
        2420,
        2440, // Add Record, Change A Record
        2270,
        2280,
        2292,
        2294, // import and export layouts
        2820,
        2830,
        2840,
        2850, // Display, Print Record, Sort Order, Multimedia setup
        2710, // the insurance report's file dialog
    };
}

bool HelpLibraryParse(std::string_view text, HelpLibrary& out, std::string* error) {
    out.panels.clear();
    // Panels gather in a local library that is moved to the caller's only at the very end, so each
    // failing return leaves the caller's empty.
    HelpLibrary lib;
    bool magicSeen = false;
    bool blockOpen = false; // the last block may take continuation lines
    int lineNumber = 0;
    std::size_t pos = 0;
    // The "<=" gives a last line without a newline, and even an empty text, its own pass.
    // Afterwards pos is one past the size and the loop ends. A text ending in a newline yields one
    // more, empty line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Both forms are needed: the raw line shows indentation and keeps the spacing of literal
        // rows, while the trimmed one serves the other tests.
        std::string_view line = Trim(raw);

        // Skipped before anything else, so a comment between two paragraph lines does not split
        // the paragraph as a blank line would.
        if (!line.empty() && line.front() == '#') continue;
        if (!magicSeen) {
            if (line.empty()) continue;
            if (line != kMagic) return Fail(error, lineNumber, "not a Tavimo/2 help library");
            magicSeen = true;
            continue;
        }
        if (line.empty()) {
            blockOpen = false;
            continue;
        }
        if (line.front() == '[') {
            int number = 0;
            std::string title;
            if (!PanelStart(line, number, title)) return Fail(error, lineNumber, "bad panel line");
            if (lib.Find(number))
                return Fail(error, lineNumber, "panel " + std::to_string(number) + " twice");
            // A panel is checked for text only when the next one starts; the check after the loop
            // covers the last panel.
            if (!lib.panels.empty() && lib.panels.back().blocks.empty())
                return Fail(error, lineNumber,
                            "panel " + std::to_string(lib.panels.back().number) + " has no text");
            lib.panels.push_back({number, std::move(title), {}});
            blockOpen = false;
            continue;
        }
        if (lib.panels.empty()) return Fail(error, lineNumber, "text outside a panel");
        std::vector<HelpBlock>& blocks = lib.panels.back().blocks;
        // Points into the vector, so it is taken afresh for each line and not used after a
        // push_back, which may move the blocks.
        HelpBlock* last = blocks.empty() ? nullptr : &blocks.back();
        bool indented = raw.front() == ' ' || raw.front() == '\t';

        // The order of these tests settles lines that fit several forms. An indented "- x" starts
        // a new bullet instead of continuing the one above, while an indented line with " :: "
        // under an open bullet continues it instead of becoming a table row.
        if (line.front() == '|') {
            std::string_view literal = raw.substr(raw.find('|') + 1);
            // Only one space after the bar is dropped, so "|   x" keeps two spaces of indentation.
            if (!literal.empty() && literal.front() == ' ') literal.remove_prefix(1);
            if (blockOpen && last && last->kind == HelpBlock::Kind::Literal) {
                last->text += '\n';
                last->text += literal;
            } else {
                blocks.push_back({HelpBlock::Kind::Literal, {}, std::string(literal)});
            }
            blockOpen = true;
        } else if (line.substr(0, 3) == "== ") {
            blocks.push_back({HelpBlock::Kind::Heading, {}, std::string(Trim(line.substr(3)))});
            blockOpen = false;
        } else if (line.substr(0, 2) == "- ") {
            blocks.push_back({HelpBlock::Kind::Bullet, {}, std::string(Trim(line.substr(2)))});
            blockOpen = true;
        } else if (indented && blockOpen && last &&
                   (last->kind == HelpBlock::Kind::Bullet || last->kind == HelpBlock::Kind::Term)) {
            AppendJoined(last->text, line);
        } else if (std::size_t sep = line.find(" :: "); sep != std::string_view::npos && sep > 0) {
            // Splits at the first separator only: "F1 :: Help :: more" gives the term "F1" and the
            // text "Help :: more".
            blocks.push_back({HelpBlock::Kind::Term, std::string(Trim(line.substr(0, sep))),
                              std::string(Trim(line.substr(sep + 4)))});
            blockOpen = true;
        } else if (blockOpen && last && last->kind == HelpBlock::Kind::Paragraph) {
            AppendJoined(last->text, line);
        } else {
            // An unindented plain line directly below a bullet or table row also ends up here, as
            // a new paragraph.
            blocks.push_back({HelpBlock::Kind::Paragraph, {}, std::string(line)});
            blockOpen = true;
        }
    }
    // Reached when the text holds nothing but comments and blank lines; a wrong first line has
    // already failed inside the loop.
    if (!magicSeen) return Fail(error, lineNumber, "not a Tavimo/2 help library");
    if (lib.panels.empty()) return Fail(error, lineNumber, "no panels");
    if (lib.panels.back().blocks.empty())
        return Fail(error, lineNumber,
                    "panel " + std::to_string(lib.panels.back().number) + " has no text");
    out = std::move(lib);
    return true;
}

bool HelpLibraryLoad(const std::string& path, HelpLibrary& out, std::string* error) {
    // Cleared here too, because the failures below return before the parser could do it.
    out.panels.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, partly filled read reports failure, so the byte count keeps its data: a file of
    // 100,000 bytes arrives as 65,536 and then 34,464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxLibraryBytes) {
            if (error) *error = path + " is too large";
            return false;
        }
    }
    // Tells a real read error from the ordinary end of the file, which also stops the loop.
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return HelpLibraryParse(text, out, error);
}

std::vector<std::string> HelpLibraryCandidates(const std::string& exeDir, const std::string& name) {
    std::vector<std::string> paths;
    // With an empty folder the joined path would start with a slash and point at the root of the
    // file system.
    if (!exeDir.empty()) {
        paths.push_back(exeDir + "/" + name);
        // The installed data folder, found from where the program really is.
        paths.push_back(exeDir + "/" + kDataDirFromBinDir + "/" + name);
    }
    paths.push_back(name);
    return paths;
}

std::string HelpLibraryLocate(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file counts, while a folder of the
        // same name is passed over.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

std::vector<const HelpPanel*> HelpIndexOrder(const HelpLibrary& library) {
    std::vector<const HelpPanel*> order;
    for (const HelpPanel& p : library.panels) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const HelpPanel* a, const HelpPanel* b) {
        std::string la = Lower(a->title), lb = Lower(b->title);
        // Equal titles fall back to the number, so their order does not depend on the file.
        // Strings compare as unsigned bytes, which puts titles starting with a non-ASCII letter
        // after "z".
        return la != lb ? la < lb : a->number < b->number;
    });
    return order;
}

std::string HelpPanelHtml(const HelpPanel& panel, const HelpLibrary& library) {
    std::string html = "<h1>";
    AppendEscaped(html, panel.title);
    html += "</h1>\n";
    const std::vector<HelpBlock>& blocks = panel.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const HelpBlock& b = blocks[i];
        // Neighbours of the same kind share one list or table: the first opens it and the last
        // closes it. Blank source lines leave no block, so bullets separated only by them still
        // form one list.
        bool prevSame = i > 0 && blocks[i - 1].kind == b.kind;
        bool nextSame = i + 1 < blocks.size() && blocks[i + 1].kind == b.kind;
        switch (b.kind) {
        case HelpBlock::Kind::Paragraph:
            html += "<p>" + InlineHtml(b.text, library) + "</p>\n";
            break;
        case HelpBlock::Kind::Heading:
            html += "<h2>" + InlineHtml(b.text, library) + "</h2>\n";
            break;
        case HelpBlock::Kind::Bullet:
            if (!prevSame) html += "<ul>\n";
            html += "<li>" + InlineHtml(b.text, library) + "</li>\n";
            if (!nextSame) html += "</ul>\n";
            break;
        case HelpBlock::Kind::Term:
            if (!prevSame)
                html +=
                    "<table class=\"terms\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">\n";
            html += "<tr><td class=\"term\" width=\"32%\">" + InlineHtml(b.term, library) +
                    "</td><td>" + InlineHtml(b.text, library) + "</td></tr>\n";
            if (!nextSame) html += "</table>\n";
            break;
        case HelpBlock::Kind::Literal:
            html += "<pre>";
            // Literal text is escaped but not searched for markup, so asterisks and braces appear
            // as typed.
            AppendEscaped(html, b.text);
            html += "</pre>\n";
            break;
        }
    }
    return html;
}

std::string HelpIndexHtml(const HelpLibrary& library) {
    std::string html = "<h1>Help index</h1>\n";
    // Zero means that no letter group is open yet.
    char letter = 0;
    for (const HelpPanel* p : HelpIndexOrder(library)) {
        // Grouping relies on the index order, which ignores ASCII case and so keeps titles with
        // the same initial together.
        const char first = AsciiUpper(p->title.empty() ? ' ' : p->title[0]);
        if (first != letter) {
            if (letter) html += "</p>\n";
            letter = first;
            html += "<h2 class=\"letter\">";
            AppendEscaped(html, std::string(1, first));
            html += "</h2>\n<p class=\"index\">";
        } else {
            html += "<br/>";
        }
        html += "<a href=\"panel:" + std::to_string(p->number) + "\">";
        AppendEscaped(html, p->title);
        html += "</a>";
    }
    // Closes the last group; a library without panels gives the heading alone.
    if (letter) html += "</p>\n";
    return html;
}
