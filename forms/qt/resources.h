// The program's own resources, kept as Qt resources under ":/<type>/<NAME>".
#pragma once

#include <QByteArrayView>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

// The path of the resource of that type and name, the name matched without
// regard to case; empty when there is none.
QString FindResource(QStringView type, QStringView name);

// The bytes of that resource (TToolkit::LoadResource); nullopt when there is
// none.
std::optional<std::string> LoadQtResource(std::string_view type, std::string_view name);

// The first image of an icon file with a colour table (1, 4 or 8 bits per
// pixel) and its 1-bit transparency mask; a null image for anything else.
// Decoded here rather than by an image plugin, which would cost a plugin
// scan at start-up.
QImage DecodeIconImage(QByteArrayView file);

// The icon resource of that name; a null icon when it is missing or cannot
// be decoded.
QIcon LoadIconResource(QStringView name);
