/*
 * Turns code page 437 bytes into Unicode and back, and folds capitals to small letters on the
 * bytes themselves. One table of the high half serves both directions: encoding indexes it by
 * byte, decoding searches a copy sorted by code point. Bytes below 0x80 bypass the tables. Byte to
 * text always succeeds, while text to byte gives up as a whole at the first character it cannot
 * convert.
 */
#include "db/Cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// Code points of the bytes 0x80 to 0xFF; the bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Writes one to three bytes, enough because the table's entries are 16 bits wide. 0x00C7 becomes
// 0xC3 0x87: the top bits 3 go into the lead byte, the low six bits 7 into the next.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// (code point, byte) pairs of the high half, sorted by code point for the reverse look-up.
using ReverseTable = std::array<std::pair<char16_t, unsigned char>, 128>;
const ReverseTable& Reverse() {
    // Built and sorted on the first call only; the language makes that initialisation thread-safe.
    static const ReverseTable table = [] {
        ReverseTable t{};
        for (int i = 0; i < 128; ++i) t[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

// Decodes one UTF-8 character at `i`, advancing it; false on a malformed sequence.
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra;
    if (b0 < 0x80) {
        c = b0;
        extra = 0;
    } else if ((b0 & 0xE0) == 0xC0) {
        c = b0 & 0x1F;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        c = b0 & 0x0F;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        c = b0 & 0x07;
        extra = 3;
    } else {
        return false;
    }
    // The last continuation byte, at i + extra, must lie inside the text, so a sequence cut off at
    // the end is refused before it is read.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses values written longer than needed (0xC0 0x80 decodes to 0, below the minimum 0x80),
    // surrogates and values past Unicode's end.
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
    return true;
}

} // namespace

char16_t Cp437ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t{byte} : kHigh[byte - 0x80];
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 2);
    for (const char ch : cp437) {
        // Where char is signed, a high byte would be negative and pass the ASCII test below.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            AppendUtf8(out, kHigh[b - 0x80]);
    }
    return out;
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c;
        // The range check must come before the cast to char16_t, which would cut 0x100C7 down to
        // 0x00C7 and find a wrong byte.
        if (!DecodeUtf8(utf8, i, c) || c > 0xFFFF) return std::nullopt;
        const auto& rev = Reverse();
        // Byte 0 sorts before every stored byte, so the search lands on the entry for c itself if
        // there is one, otherwise on the next larger or the end.
        const auto it = std::lower_bound(rev.begin(), rev.end(),
                                         std::pair<char16_t, unsigned char>{char16_t(c), 0});
        if (it == rev.end() || it->first != c) return std::nullopt;
        out += static_cast<char>(it->second);
    }
    return out;
}

// No result is itself a capital in the pairs, so folding twice changes nothing more.
unsigned char Cp437FoldCase(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte - 'A' + 'a');
    // (capital, small) pairs of the high half.
    static constexpr unsigned char kPairs[][2] = {
        {0x80, 0x87}, // Ç ç
        {0x9A, 0x81}, // Ü ü
        {0x90, 0x82}, // É é
        {0x8E, 0x84}, // Ä ä
        {0x8F, 0x86}, // Å å
        {0x92, 0x91}, // Æ æ
        {0x99, 0x94}, // Ö ö
        {0xA5, 0xA4}, // Ñ ñ
        {0xE4, 0xE5}, // Σ σ
        {0xE8, 0xED}, // Φ φ
    };
    for (const auto& pair : kPairs)
        if (byte == pair[0]) return pair[1];
    return byte;
}
