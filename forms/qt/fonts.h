// The fonts a description names, as Qt fonts.
#pragma once

#include <QFont>
#include <optional>

#include "forms/toolkit.h"

// `base` with the face and pixel size that `font` gives; Qt picks faces by
// script, so the character set plays no part.
QFont QtFont(QFont base, const TFont& font);

// Makes the faces the layout names stand for installed ones; once, when the
// toolkit has started.
void InstallFaceSubstitutes();

// The height of the character cell of `font`; nullopt when its face is not
// installed.
std::optional<int> MeasuredCellHeight(const QFont& font);
