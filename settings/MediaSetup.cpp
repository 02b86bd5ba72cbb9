/*
 * Converts between the settings record's fixed char arrays and the strings a dialog edits. On the
 * way back, control characters become spaces before Store cuts each text to its array without
 * splitting a UTF-8 character.
 */
#include "settings/MediaSetup.h"

#include "settings/Settings.h"

#include <cstring>

namespace {

// The first `max` bytes of `text`, cut back to the start of a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // text[n] is the first byte left out. While it is a continuation byte the cut moves back: "é"
    // (C3 A9) with max 1 goes to n = 0 and gives empty text.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

template <size_t N>
void Store(char (&dst)[N], const std::string& text) {
    // N - 1 leaves room for the terminator.
    const std::string cut = CutUtf8(text, N - 1);
    memcpy(dst, cut.data(), cut.size());
    dst[cut.size()] = '\0';
}

} // namespace

MediaSetupFields MediaSetupFieldsFrom(const Settings& s) {
    MediaSetupFields f;
    f.directory = s.MediaDirectory;
    for (int i = 0; i < kPlayerCount; ++i) {
        f.programs[i] = s.Players[i].PlayerPath;
        f.extensions[i] = s.Players[i].Extension;
    }
    return f;
}

std::string MediaPathClean(const std::string& text) {
    std::string out = CutUtf8(text, kMediaPathStoredMax);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return out;
}

void MediaSetupStore(const MediaSetupFields& fields, Settings& s) {
    Store(s.MediaDirectory, MediaPathClean(fields.directory));
    for (int i = 0; i < kPlayerCount; ++i) {
        Store(s.Players[i].PlayerPath, MediaPathClean(fields.programs[i]));
        // A line break would shift every later line of the settings file.
        std::string extension = fields.extensions[i];
        for (char& c : extension)
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        Store(s.Players[i].Extension, extension);
    }
}
