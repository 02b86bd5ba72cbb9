// Conversion between code page 437 (the byte text of records, group names and files) and
// UTF-8 (what the widgets and the clipboard use). Bytes below 0x20 and 0x7F stay the ASCII
// control characters, so tabs and line ends pass through unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The character of one byte (every one is in the Basic Multilingual Plane).
char16_t Cp437ToUnicode(unsigned char byte);
// Every byte has a character, so this cannot fail.
std::string Cp437ToUtf8(std::string_view cp437);
// Null when a character has no code page 437 byte, or the text is not valid UTF-8.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);
// The small letter of a capital letter whose small letter the code page also holds: A to Z,
// the accented capitals (Ç Ü É Ä Å Æ Ö Ñ) and Σ, Φ; every other byte as it is.
unsigned char Cp437FoldCase(unsigned char byte);
