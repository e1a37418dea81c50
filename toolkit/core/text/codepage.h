// Bytes as characters. A cell holds bytes; they are drawn, measured and handed
// to other programs as characters of a single-byte code page: the one of the
// grid font's character set, Windows-1252 unless another script is chosen.
// The UTF-8 script (Utf8CodePage) measures each byte as Windows-1252 too;
// which bytes it draws as one character is utf8sequence.h's.
#pragma once

#include <string>
#include <string_view>

constexpr int DefaultCodePage = 1252;
// The platform's number for UTF-8, the code page of UTF8_CHARSET.
constexpr int Utf8CodePage = 65001;

// The code page of a font character set: ANSI and DEFAULT 1252, EASTEUROPE
// 1250, RUSSIAN 1251, GREEK 1253, TURKISH 1254, HEBREW 1255, ARABIC 1256,
// BALTIC 1257, VIETNAMESE 1258, THAI 874, and our UTF8_CHARSET Utf8CodePage.
// Any other character set (symbol, OEM, the multi-byte Asian sets) shows its
// bytes as 1252.
int CodePageOfCharset(int charset);

// The grid's character set at start, from the locale's character set
// (nl_langinfo(CODESET)): UTF8_CHARSET for UTF-8 in any spelling ("UTF-8",
// "utf8"), ANSI_CHARSET for anything else. It is the Linux form of the
// system's ANSI code page.
int CharsetOfCodeset(std::string_view codeset);

// The Unicode character of a byte in a code page (one not listed above, and
// Utf8CodePage, count as 1252), or 0 for a byte the code page leaves undefined. Bytes below 0x80
// are ASCII in all of them.
char16_t ByteToUnicode(unsigned char byte, int codePage);
inline char16_t Windows1252ToUnicode(unsigned char byte) {
  return ByteToUnicode(byte, 1252);
}

// The character a cell's byte is drawn and measured as: printable bytes as
// their character in the code page; control bytes as the matching Control
// Pictures sign (U+2400 to U+241F, U+2421 for DEL); undefined bytes as the
// replacement character U+FFFD.
char16_t DisplayChar(unsigned char byte, int codePage = DefaultCodePage);

// The character a byte is handed to other programs as, in a one-byte code
// page: its character there; a byte the code page leaves undefined as a
// character kept for it, so that a paste gives back the same byte: 0x80 to
// 0x9F as the C1 control of the same number (U+0081 for 0x81, as web
// browsers decode Windows-1252's five), 0xA0 to 0xFF (a few in Greek,
// Hebrew, Baltic and Thai) as U+F700 plus the byte, of the private use area.
char32_t PlainChar(unsigned char byte, int codePage);

// The plain-text rendering of bytes for other programs, as UTF-8: each byte
// as PlainChar, whatever the bytes are (bytes that happen to form UTF-8 too).
std::string PlainTextOfBytes(std::string_view bytes, int codePage = DefaultCodePage);
// The same appended to `out`, for a text made piece by piece.
void AppendPlainTextOfBytes(std::string& out, std::string_view bytes, int codePage);

// UTF-8 text in a one-byte code page: ASCII as itself, every other character
// as the byte whose PlainChar it is. False when a character has none
// (bytes that are not UTF-8 count as U+FFFD, which no code page has): then
// `missing` is that character and `bytes` is left as it was.
bool EncodeInCodePage(std::string_view utf8, int codePage, std::string& bytes, char32_t& missing);
