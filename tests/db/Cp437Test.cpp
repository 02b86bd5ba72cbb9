/*
 * Checks the conversion between code page 437 and UTF-8 in both directions, and the case folding
 * done on code page bytes. Hand-picked cases cover known characters and text that must be refused,
 * while a sweep compares the conversion with a table read from a data file. The sweep builds its
 * UTF-8 with a separate encoder, Utf8Of, so the converter is not measured against itself.
 */
#include "db/Cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

TEST(Cp437, EveryByteRoundTripsThroughItsOwnCharacter) {
    std::set<std::string> characters;
    for (int b = 0; b < 256; ++b) {
        // The count form of the constructor keeps byte 0 as a string of length one.
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp437ToUtf8(byte);
        characters.insert(utf8);
        EXPECT_EQ(Utf8ToCp437(utf8), byte) << "byte " << b;
    }
    EXPECT_EQ(characters.size(), 256u) << "no two bytes share a character";
}

TEST(Cp437, KnownCharacters) {
    struct Case {
        std::string cp437, utf8;
    } cases[] = {
        {"Caf\x82", "Caf\xC3\xA9"},                               // é
        {"\x9B\x9C\x9D", "\xC2\xA2\xC2\xA3\xC2\xA5"},             // ¢ £ ¥
        {"\xE1", "\xC3\x9F"},                                     // ß
        {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"}, // ╔═╗
        {"\xFF", "\xC2\xA0"},                                     // no-break space
        {"a\tb\r\n\x7F", "a\tb\r\n\x7F"},                         // control characters stay ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
        EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437);
    }
}

TEST(Cp437, CharactersWithoutAByteAreRefused) {
    // Each sample follows plain text that could be converted, so the result shows that one bad
    // character refuses the whole string instead of being dropped.
    for (const char* text : {"\xE2\x82\xAC",     // €
                             "\xC3\xA3",         // ã
                             "\xF0\x9F\x98\x80", // emoji
                             "\xC3",             // cut short
                             "\xC0\xA1",         // overlong
                             "\xED\xA0\x80"})    // surrogate
        EXPECT_EQ(Utf8ToCp437(std::string("ok ") + text), std::nullopt) << text;
}

// UTF-8 of one code point.
std::string Utf8Of(unsigned cp) {
    // The shifts bind tighter than & and |, so no further parentheses are needed. Surrogates are
    // not rejected here; the caller has to skip them.
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2554 gives 0xE2, 0x95, 0x94.
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // U+1F600 gives 0xF0, 0x9F, 0x98, 0x80.
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

TEST(Cp437, TheWholeTableAgreesWithPythonsCodecBothWays) {
    // tests/data/cp437.txt comes from Python's cp437 codec (a ctest checks it still does).
    std::ifstream in(TAVIMO_TEST_DATA "/cp437.txt");
    ASSERT_TRUE(in);
    std::map<unsigned, int> byteOf; // code point -> byte
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        unsigned b = 0, cp = 0;
        // Both numbers are hexadecimal, and a line that does not yield the two of them ends the
        // test.
        ASSERT_EQ(std::sscanf(line.c_str(), "%2X U+%X", &b, &cp), 2) << line;
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(Cp437ToUtf8(byte), Utf8Of(cp)) << line;
        byteOf[cp] = static_cast<int>(b);
    }
    // A code point listed twice would overwrite its entry and leave fewer than 256. The sweep
    // below relies on a full map, so it does not start without one.
    ASSERT_EQ(byteOf.size(), 256u);
    // Every character of the Unicode planes in use: a byte exactly when the codec has one.
    for (unsigned cp = 0; cp <= 0x2FFFF; ++cp) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::optional<std::string> got = Utf8ToCp437(Utf8Of(cp));
        const auto want = byteOf.find(cp);
        if (want == byteOf.end()) {
            // A fatal check stops at the first wrong code point instead of reporting possibly
            // thousands.
            ASSERT_FALSE(got) << "U+" << std::hex << cp << " has no byte in code page 437";
        } else {
            ASSERT_TRUE(got) << "U+" << std::hex << cp;
            ASSERT_EQ(*got, std::string(1, static_cast<char>(want->second)))
                << "U+" << std::hex << cp;
        }
    }
}

} // namespace

// A row with the same sign on both sides states that folding must leave it alone.
TEST(Cp437, CapitalsFoldToTheirSmallLetters) {
    const struct {
        const char* from; // UTF-8
        const char* to;
    } cases[] = {
        {"Ü", "ü"},
        {"É", "é"},
        {"Ç", "ç"},
        {"Ñ", "ñ"},
        {"Å", "å"},
        {"Ä", "ä"},
        {"Ö", "ö"},
        {"Æ", "æ"},
        {"Σ", "σ"},
        {"Φ", "φ"},
        {"A", "a"},
        {"Z", "z"},
        // Small letters, letters without a case pair in the code page, and other signs stay.
        {"ü", "ü"},
        {"é", "é"},
        {"ß", "ß"},
        {"Γ", "Γ"},
        {"α", "α"},
        {"π", "π"},
        {"Ω", "Ω"},
        {"µ", "µ"},
        {"ƒ", "ƒ"},
        {"a", "a"},
        {"@", "@"},
        {"[", "["},
        {"\\", "\\"},
        {"]", "]"},
        {"^", "^"},
        {"{", "{"},
        {"|", "|"},
        {"}", "}"},
        {"~", "~"},
        {"`", "`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const std::optional<std::string> from = Utf8ToCp437(c.from), to = Utf8ToCp437(c.to);
        // Folding works on single bytes, so both signs must convert to exactly one; this also
        // guards the dereferences below.
        ASSERT_TRUE(from && to && from->size() == 1 && to->size() == 1);
        // Where char is signed, a byte such as 0x9A (Ü) would be negative without the cast.
        EXPECT_EQ(Cp437FoldCase(static_cast<unsigned char>((*from)[0])),
                  static_cast<unsigned char>((*to)[0]));
    }
}
