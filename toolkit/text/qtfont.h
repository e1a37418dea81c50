// Turns a font description into the Qt font and colours that draw it.
#pragma once

#include <QColor>
#include <QFont>

#include "toolkit/core/text/tcolor.h"
#include "toolkit/core/text/tfont.h"

// A negative Height is the character (em) height in pixels, a positive one
// the cell height, ascent plus descent.
QFont ToQFont(const TFont& font);

// The primary screen's logical pixels per inch, rounded; 96 without a screen.
// Every font object of the windows is made at this setting.
int ScreenPixelsPerInch();

// Plain colours as they are; system colours from the application's palette.
QColor ToQColor(TColor color);
