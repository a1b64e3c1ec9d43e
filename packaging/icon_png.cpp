// Writes the program's icon as a PNG for the desktop's icon theme, so the
// menu entry shows the same picture as the window.
//
// Usage: turbcalc_icon_png ICON.ico OUTPUT.png
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

#include "forms/qt/resources.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICON.ico OUTPUT.png\n", argv[0]);
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const QImage image = DecodeIconImage(in.readAll());
  if (image.isNull()) {
    std::fprintf(stderr, "%s: %s is not an icon with a colour table\n", argv[0], argv[1]);
    return 1;
  }
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
