#pragma once
// The pieces of the Linux device layer that have no display or font behind them, for tests.
#include <string>

namespace tern::device {

// Screen width over physical width, in dots per inch, truncated; 96 when either is not positive.
int dpiFromMonitorSize(int widthInScreenCoordinates, int widthInMillimetres);

// The family a font name asks for: its last path component without the extension.
std::string familyFromFontName(const std::string& fontName);

// Whether text can be set in the named font itself (not the fallback): fontconfig knows its family,
// or it names a font file the search paths find. The empty name, the system font, always is.
bool isFontAvailable(const std::string& fontName);

}  // namespace tern::device
