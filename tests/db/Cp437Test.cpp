#include "db/Cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, EveryByteRoundTripsThroughItsOwnCharacter) {
    std::set<std::string> characters;
    for (int b = 0; b < 256; ++b) {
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
    for (const char* text : {"\xE2\x82\xAC",     // €
                             "\xC3\xA3",         // ã
                             "\xF0\x9F\x98\x80", // emoji
                             "\xC3",             // cut short
                             "\xC0\xA1",         // overlong
                             "\xED\xA0\x80"})    // surrogate
        EXPECT_EQ(Utf8ToCp437(std::string("ok ") + text), std::nullopt) << text;
}

} // namespace
