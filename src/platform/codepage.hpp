// Conversions from the two narrow and wide encodings Windows programs leave
// on disk to UTF-8: the ANSI code page (taken here as Windows-1252, the code
// page of Western European Windows installations) and UTF-16 little-endian.
// Pure functions over bytes; no locale, no system call. Conversion back into
// those encodings is not offered: nothing writes them.
#pragma once

#include <string>
#include <string_view>

namespace kalv::platform {

// Windows-1252 to UTF-8. Every byte maps to one character: 0x00-0x7F and
// 0xA0-0xFF are the Latin-1 characters of the same number, 0x80-0x9F the
// typographic characters of the code page, and the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls
// U+0081, U+008D, U+008F, U+0090 and U+009D, as Windows' own conversion does.
std::string windows1252_to_utf8(std::string_view bytes);

// The system's ANSI code page to UTF-8. On this platform the ANSI code page
// is Windows-1252.
std::string ansi_to_utf8(std::string_view bytes);

// UTF-16 little-endian to UTF-8. A surrogate that is not part of a proper
// high-low pair becomes U+FFFD; an odd last byte is ignored; NUL units are
// kept (callers that want a C string cut at the first NUL themselves).
std::string utf16le_to_utf8(std::string_view bytes);

}  // namespace kalv::platform
