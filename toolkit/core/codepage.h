// Bytes as characters. A cell holds bytes; they are drawn, measured and handed
// to other programs as characters of Windows-1252.
#pragma once

#include <string>
#include <string_view>

// The Unicode character of a Windows-1252 byte, or 0 for the five bytes the
// table leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char16_t Windows1252ToUnicode(unsigned char byte);

// The character a cell's byte is drawn and measured as: printable bytes as
// their Windows-1252 character; control bytes as the matching Control
// Pictures sign (U+2400 to U+241F, U+2421 for DEL); undefined bytes as the
// replacement character U+FFFD.
char16_t DisplayChar(unsigned char byte);

bool IsValidUtf8(std::string_view bytes);

// The plain-text rendering of bytes for other programs, as UTF-8: the bytes
// themselves when they are valid UTF-8, otherwise each byte decoded by
// Windows-1252 (undefined bytes become U+FFFD).
std::string PlainTextOfBytes(std::string_view bytes);
