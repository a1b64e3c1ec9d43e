#include "forms/qt/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include "forms/qt/text.h"

QFont QtFont(QFont base, const TFont& font) {
  if (!font.family.empty()) base.setFamily(QtString(font.family));
  if (font.pixelSize > 0) base.setPixelSize(font.pixelSize);
  return base;
}

void InstallFaceSubstitutes() {
  // The face the layout names, and the installed face that draws it.
  QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL SungtiL GB"));
}

std::optional<int> MeasuredCellHeight(const QFont& font) {
  if (!QFontDatabase::hasFamily(font.family())) return std::nullopt;
  return QFontMetrics(font).height();
}
