#pragma once

#include <array>

#include <QString>

// A code page of one byte a character, read and written through tables built once from the platform's own
// converters: the text-file reader decodes with one direction, the line encoder writes with the other.
struct TSingleByteCodePage
{
    std::array<char16_t, 256> toUnicode{};
    // Bytes 0-127 read as the same ASCII characters.
    bool asciiAsAscii = false;
    // The byte of every character of the basic plane whose round trip gives it back; "?" for the rest.
    std::array<char, 0x10000> fromUnicode{};
};

// The tables of a single-byte code page (windows-125x, ISO-8859-x, latin1), checked against the converters and made
// once per name for the process; none for any other encoding, or when the converters say otherwise.
const TSingleByteCodePage *singleByteCodePage(const QString &name);
