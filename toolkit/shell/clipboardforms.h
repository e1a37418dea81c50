// The forms in which a block reaches other programs, on the clipboard and as
// the PRIMARY selection alike: its exact bytes under our own MIME type, and
// its plain text with LF line ends (the Linux convention: editors save the
// text as it comes and terminals run each line break of a paste), also
// under the UTF-8 text type that X11 programs ask for by name.
#pragma once

#include <QString>
#include <string>

// The MIME type under which the exact bytes go.
inline constexpr const char* CellsMimeType = "application/x-strandel-cells";
// The plain text is also offered under this type (Qt offers text/plain as
// UTF8_STRING, STRING and TEXT, but not this one by itself).
inline constexpr const char* Utf8TextMimeType = "text/plain;charset=utf-8";

// The plain-text form of `plainText` (UTF-8, its lines ended by CR LF as the
// clipboard buffer's): each CR LF made an LF.
QString PlainTextForm(const std::string& plainText);
