// The help library: its parser, its HTML, where it is looked for, and the committed
// library against the panel numbers the program asks for.
#include "app/HelpLibrary.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
// These constants are built from one another, and within one file they are initialised from top to
// bottom, so kData has to stay first. The committed library is reached two levels above the test
// data folder.
const std::string kData = TAVIMO_TEST_DATA;
const std::string kSourceRoot = kData + "/../..";
const std::string kCommittedLibrary = kSourceRoot + "/resources/TAV.HLP";

// A missing panel gives an empty string, so a search in it finds nothing and the expectation
// fails, where a null pointer would end the whole run.
std::string Html(const HelpLibrary& lib, int number) {
    const HelpPanel* p = lib.Find(number);
    return p ? HelpPanelHtml(*p, lib) : std::string();
}

} // namespace

TEST(HelpLibraryParse, SampleFileGivesPanelsAndBlocks) {
    HelpLibrary lib;
    std::string error;
    ASSERT_TRUE(HelpLibraryLoad(kData + "/help/sample.hlp", lib, &error)) << error;
    // ASSERT rather than EXPECT, because the checks below look into the panels and make no sense
    // with a wrong number of them.
    ASSERT_EQ(lib.panels.size(), 2u);
    EXPECT_EQ(lib.Find(30), nullptr);

    const HelpPanel* first = lib.Find(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title, "First panel");
    using K = HelpBlock::Kind;
    // term is filled for Term blocks alone; the other kinds are expected to leave it empty.
    struct Expected {
        K kind;
        std::string term, text;
    };
    // The file has CR LF line ends; none of them may survive into the texts.
    const std::vector<Expected> expected = {
        {K::Paragraph, "", "One line and its continuation."},
        {K::Paragraph, "", "Second paragraph with **bold** and a {20} link & a {99 dead link}."},
        {K::Heading, "", "A heading"},
        {K::Bullet, "", "bullet one continued"},
        {K::Bullet, "", "bullet two"},
        {K::Term, "Field", "what it holds and more"},
        {K::Term, "Key <F1>", "help"},
        {K::Literal, "", "fixed  text\n  indented"},
    };
    // Stops here on a different count, since the loop indexes both vectors by the same i.
    ASSERT_EQ(first->blocks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first->blocks[i].kind, expected[i].kind);
        EXPECT_EQ(first->blocks[i].term, expected[i].term);
        EXPECT_EQ(first->blocks[i].text, expected[i].text);
    }
    const HelpPanel* second = lib.Find(20);
    ASSERT_NE(second, nullptr);
    // ASSERT keeps blocks[0] below from being read in an empty vector.
    ASSERT_EQ(second->blocks.size(), 1u); // the comment is not text
    EXPECT_EQ(second->blocks[0].text, "Text of {10 the first}.");
}

// Parses small broken texts and looks for the expected words inside the error, so the message may
// hold more than the table gives. Lines count from 1 with the magic line included.
TEST(HelpLibraryParse, BadLibrariesAreRefusedWithTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "not a Tavimo/2 help library"},
        {"no magic", "[1] Title\nText\n", "line 1: not a Tavimo/2 help library"},
        {"other magic", "TAVIMO HELP 2\n[1] T\nx\n", "line 1: not a Tavimo/2 help library"},
        {"no panels", "TAVIMO HELP 1\n# nothing\n", "no panels"},
        {"text outside", "TAVIMO HELP 1\nstray\n[1] T\nx\n", "line 2: text outside a panel"},
        {"letters in number", "TAVIMO HELP 1\n[12a] T\nx\n", "line 2: bad panel line"},
        {"no title", "TAVIMO HELP 1\n[12]\nx\n", "line 2: bad panel line"},
        {"zero", "TAVIMO HELP 1\n[0] T\nx\n", "line 2: bad panel line"},
        {"too long a number", "TAVIMO HELP 1\n[123456] T\nx\n", "line 2: bad panel line"},
        {"twice", "TAVIMO HELP 1\n[5] A\nx\n[5] B\ny\n", "line 4: panel 5 twice"},
        {"empty panel", "TAVIMO HELP 1\n[5] A\n\n[6] B\ny\n", "line 4: panel 5 has no text"},
        {"empty last panel", "TAVIMO HELP 1\n[5] A\nx\n[6] B\n", "panel 6 has no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpLibrary lib;
        // A panel left from before shows that a refused parse also empties the library, so a
        // caller cannot go on with old panels after an error.
        lib.panels.push_back({1, "stale", {}});
        std::string error;
        EXPECT_FALSE(HelpLibraryParse(c.text, lib, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(lib.panels.empty());
    }
}

// The second load names a folder that does exist, so a mere test for existence would let it
// through.
TEST(HelpLibraryParse, MissingFileIsRefused) {
    HelpLibrary lib;
    std::string error;
    EXPECT_FALSE(HelpLibraryLoad(kData + "/help/no-such.hlp", lib, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // A folder is no library either.
    EXPECT_FALSE(HelpLibraryLoad(kData + "/help", lib, &error));
}

TEST(HelpLibraryHtml, EscapesTextAndLinksOnlyToExistingPanels) {
    HelpLibrary lib;
    ASSERT_TRUE(HelpLibraryLoad(kData + "/help/sample.hlp", lib));
    const std::string html = Html(lib, 10);
    EXPECT_NE(html.find("<h1>First panel</h1>"), std::string::npos);
    // Three rules in one string: {20} without words takes the title of panel 20, the ampersand is
    // escaped, and {99 dead link} keeps its words but gets no anchor, as the sample has no panel
    // 99.
    EXPECT_NE(html.find("with <b>bold</b> and a <a href=\"panel:20\">Second panel</a> link "
                        "&amp; a dead link."),
              std::string::npos)
        << html;
    // The term and its text go into separate cells, and the angle brackets of Key <F1> must be
    // escaped in the term cell too.
    EXPECT_NE(html.find("<td class=\"term\" width=\"32%\">Key &lt;F1&gt;</td><td>help</td>"),
              std::string::npos);
    // Consecutive bullets and rows share one list and one table.
    EXPECT_EQ(html.find("<ul>"), html.rfind("<ul>"));
    // First and last match are the same place when there is one table; the row found above shows
    // that there is one.
    EXPECT_EQ(html.find("<table"), html.rfind("<table"));
    EXPECT_NE(html.find("<pre>fixed  text\n  indented</pre>"), std::string::npos);
    // A link with words of its own shows those words and not the title, so {10 the first} does not
    // read "First panel".
    EXPECT_NE(Html(lib, 20).find("<a href=\"panel:10\">the first</a>"), std::string::npos);

    const std::string index = HelpIndexHtml(lib);
    EXPECT_LT(index.find("panel:10\">First panel"), index.find("panel:20\">Second panel"));
}

// Each piece fails in its own way: ** has no partner, {x} has no number, {} is empty, and {12 c
// has no closing brace. They must come out as typed, with nothing swallowed.
TEST(HelpLibraryHtml, UnclosedMarkupStaysText) {
    HelpLibrary lib;
    ASSERT_TRUE(HelpLibraryParse("TAVIMO HELP 1\n[1] T\na ** b {x} {} {12 c\n", lib));
    EXPECT_NE(Html(lib, 1).find("<p>a ** b {x} {} {12 c</p>"), std::string::npos);
}

// Without case the titles run alpha (2), beta (3), Beta (4), Gamma (1). Panels 3 and 4 tie, and 3
// comes first, as it does both in the file and by number. Sorting by character code would put Beta
// and Gamma ahead of alpha.
TEST(HelpLibraryIndex, OrdersByTitleIgnoringCase) {
    HelpLibrary lib;
    ASSERT_TRUE(HelpLibraryParse(
        "TAVIMO HELP 1\n[3] beta\nx\n[1] Gamma\nx\n[2] alpha\nx\n[4] Beta\nx\n", lib));
    std::vector<int> order;
    for (const HelpPanel* p : HelpIndexOrder(lib)) order.push_back(p->number);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 1}));
}

// With an empty program folder the first two candidates drop out, since they would otherwise turn
// into paths from the root such as /TAV.HLP.
TEST(HelpLibraryLocation, BesideTheProgramThenInstalledThenCurrentFolder) {
    EXPECT_EQ(HelpLibraryCandidates("/opt/tav/bin", "TAV.HLP"),
              (std::vector<std::string>{"/opt/tav/bin/TAV.HLP",
                                        "/opt/tav/bin/../share/tavimo/TAV.HLP", "TAV.HLP"}));
    EXPECT_EQ(HelpLibraryCandidates("", "TAV.HLP"), (std::vector<std::string>{"TAV.HLP"}));

    TempDir tmp("tavimo-help-locate");
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "a" / "TAV.HLP"); // a folder of that name is skipped
    fs::create_directories(dir / "b");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // HelpLibraryLocate looks for it.
    std::ofstream(dir / "b" / "TAV.HLP") << "TAVIMO HELP 1\n";
    const std::vector<std::string> paths = {(dir / "missing" / "TAV.HLP").string(),
                                            (dir / "a" / "TAV.HLP").string(),
                                            (dir / "b" / "TAV.HLP").string()};
    // The first path does not exist and the second is a folder, so the third wins; without it the
    // answer is an empty string.
    EXPECT_EQ(HelpLibraryLocate(paths), paths[2]);
    EXPECT_EQ(HelpLibraryLocate({paths[0], paths[1]}), "");
}

// 0 means that the item has no panel. It cannot be mistaken for one, because the parser refuses a
// panel numbered 0.
TEST(HelpTables, ProductInformation) {
    EXPECT_EQ(HelpProductInfoItemPanel(1001), 3110);
    EXPECT_EQ(HelpProductInfoItemPanel(1000), 0);
}

// The library that ships must answer every request the program makes, with real text.
TEST(CommittedHelpLibrary, HasEveryPanelTheProgramUses) {
    HelpLibrary lib;
    std::string error;
    ASSERT_TRUE(HelpLibraryLoad(kCommittedLibrary, lib, &error)) << error;

    // Panel numbers that the sources ask for directly.
    const std::vector<int> fixed = HelpPanelsUsed();
    // Starts from the numbers that HelpPanelsUsed reports; the scan of the sources below adds
    // those written out as literals, and the set removes the duplicates.
    std::set<int> used(fixed.begin(), fixed.end());
    // Group 1 is the text leading up to the number and group 2 the number itself: ".help = 2420"
    // gives 2420. The word boundary keeps the first four digits of a longer number from matching.
    // A call that passes a named constant is not matched, but a kHelpPanel constant is found where
    // it is defined.
    const std::regex call(
        R"((HelpPanelShow\w*\s*\(\s*|[hH]elpPanel\s*=\s*|kHelpPanel\w*\s*=\s*|\.help\s*=\s*)(\d{4})\b)");
    for (const char* folder : {"base", "db", "settings", "exchange", "views", "print", "app", "doc",
                               "commands", "kit"}) {
        // The iterator throws on a folder that does not exist, so such a name is passed over.
        if (!fs::exists(kSourceRoot + "/" + folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot + "/" + folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The match iterators point into this string, so it needs a name and must live as long
            // as the loop.
            const std::string s = text.str();
            for (std::sregex_iterator m(s.begin(), s.end(), call), end; m != end; ++m)
                used.insert(std::stoi((*m)[2]));
        }
    }
    // Guards the scan itself: if the pattern or the folders no longer fitted the sources, few
    // numbers would be found and the loop below would pass with hardly any work.
    for (int number : {2100, 2270, 2280, 2292, 2294, 2420, 2440, 2820, 2830, 2840, 2850,
                       2910, 2915, 2920, 2925, 2930, 2940, 3100, 3110, 4163, 4210})
        EXPECT_TRUE(used.count(number)) << number << " is not among the panels in use";

    for (int number : used) {
        SCOPED_TRACE(number);
        const HelpPanel* panel = lib.Find(number);
        // Ends the test at the first missing panel, because the count below needs the pointer.
        ASSERT_NE(panel, nullptr) << "panel " << number << " is missing";
        // A rough count, the spaces plus one for each block, from the block texts without their
        // terms. "One line and its continuation." has four spaces and counts as five.
        std::size_t words = 0;
        for (const HelpBlock& b : panel->blocks)
            words += static_cast<std::size_t>(std::count(b.text.begin(), b.text.end(), ' ')) + 1;
        EXPECT_GE(words, 10u) << "panel " << number << " has hardly any text";
    }
}

TEST(CommittedHelpLibrary, EveryLinkLeadsToAPanel) {
    HelpLibrary lib;
    ASSERT_TRUE(HelpLibraryLoad(kCommittedLibrary, lib));
    // A link is an opening brace, one to five digits, then a space before its own words or the
    // closing brace. Blocks of every kind are searched, so a literal block that shows this form
    // must name an existing panel as well.
    const std::regex link(R"(\{(\d{1,5})[ }])");
    for (const HelpPanel& panel : lib.panels)
        for (const HelpBlock& b : panel.blocks)
            for (const std::string* s : {&b.term, &b.text})
                for (std::sregex_iterator m(s->begin(), s->end(), link), end; m != end; ++m)
                    EXPECT_NE(lib.Find(std::stoi((*m)[1])), nullptr)
                        << "panel " << panel.number << " links to " << (*m)[1];
}
