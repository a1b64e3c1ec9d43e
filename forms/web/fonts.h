// The fonts and colours a description names, as CSS: a face becomes a font
// stack of the faces that draw it on each system, then a generic family.
#pragma once

#include <string>

#include "forms/toolkit.h"

// The CSS font-family list for the face `font` names (the character set
// plays no part: browsers pick faces by script).
std::string CssFontFamily(const TFont& font);

// The CSS system colour for a description's system colour.
const char* CssColour(TSystemColour colour);
