// Icons stored in the Windows icon file format.
#pragma once

#include <QByteArrayView>
#include <QIcon>
#include <QImage>
#include <QStringView>

// The first image of an icon file with a colour table (1, 4 or 8 bits per
// pixel) and its 1-bit transparency mask; a null image for anything else.
// Decoded here rather than by an image plugin, which would cost a plugin
// scan at start-up.
QImage DecodeIconImage(QByteArrayView file);

// The icon resource of that name; a null icon when it is missing or cannot
// be decoded.
QIcon LoadIconResource(QStringView name);
