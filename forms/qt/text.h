// Texts cross the toolkit as QString and live in the program as UTF-8. A
// file of its own, as in the Windows face: every other file here needs it,
// and it needs none of them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString QtString(std::string_view text);
std::string Utf8(const QString& text);
