// The fonts a description names, as GDI fonts, and the measuring of text
// in them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "forms/toolkit.h"

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The font a description names, from a face that has the captions' glyphs
// where one is installed.
OwnedFont MakeFont(const TFont& font);
// Whether a face of that name is installed (a substitute counts).
bool FaceInstalled(const wchar_t* face);

// The size of `text` drawn in `font` (null: the default GUI font) on the
// screen: laid out by DrawText with `format`, or as one line when it is 0.
SIZE TextSize(HFONT font, const std::wstring& text, UINT format);
// The height of the character cell of `font`.
int CellHeight(HFONT font);

// The font of the system's message boxes, made once.
HFONT MessageFont();
