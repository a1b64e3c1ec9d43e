// The program's own resources, kept as Qt resources under ":/<type>/<NAME>":
// the form description, and the icon in the Windows icon file format.
#include "forms/qt/resources.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <cstdint>

#include "forms/qt/text.h"

QString FindResource(QStringView type, QStringView name) {
  const QDir dir(QStringLiteral(":/") + type.toString());
  const QStringList entries = dir.entryList(QDir::Files);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return {};
}

std::optional<std::string> LoadQtResource(std::string_view type, std::string_view name) {
  const QString path = FindResource(QtString(type), QtString(name));
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}

namespace {

std::uint32_t Read16(QByteArrayView data, qsizetype at) {
  return static_cast<std::uint8_t>(data[at]) | static_cast<std::uint8_t>(data[at + 1]) << 8;
}

std::uint32_t Read32(QByteArrayView data, qsizetype at) {
  return Read16(data, at) | Read16(data, at + 2) << 16;
}

std::int32_t ReadSigned32(QByteArrayView data, qsizetype at) {
  return static_cast<std::int32_t>(Read32(data, at));
}

constexpr qsizetype kDirectorySize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr qsizetype kInfoHeaderSize = 40;

}  // namespace

QImage DecodeIconImage(QByteArrayView file) {
  if (file.size() < kDirectorySize + kEntrySize) return {};
  if (Read16(file, 0) != 0 || Read16(file, 2) != 1 || Read16(file, 4) < 1) return {};
  const qsizetype size = Read32(file, kDirectorySize + 8);
  const qsizetype offset = Read32(file, kDirectorySize + 12);
  if (offset < 0 || size < kInfoHeaderSize || offset > file.size() - size) return {};
  const QByteArrayView image = file.sliced(offset, size);

  if (Read32(image, 0) != kInfoHeaderSize) return {};
  const std::int32_t width = ReadSigned32(image, 4);
  const std::int32_t doubledHeight = ReadSigned32(image, 8);
  const std::uint32_t bitCount = Read16(image, 14);
  const std::uint32_t compression = Read32(image, 16);
  std::uint32_t colours = Read32(image, 32);
  if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
      doubledHeight > 512 || compression != 0) {
    return {};
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return {};
  if (colours == 0 || colours > (1u << bitCount)) colours = 1u << bitCount;
  const int height = doubledHeight / 2;

  // Rows are bottom-up and padded to 32 bits: the colour indices, then the
  // mask, in which a 1 marks a transparent pixel.
  const qsizetype paletteAt = kInfoHeaderSize;
  const qsizetype pixelsAt = paletteAt + 4 * static_cast<qsizetype>(colours);
  const qsizetype pixelStride = ((width * static_cast<qsizetype>(bitCount) + 31) / 32) * 4;
  const qsizetype maskAt = pixelsAt + pixelStride * height;
  const qsizetype maskStride = ((width + 31) / 32) * 4;
  if (maskAt + maskStride * height > image.size()) return {};

  QImage decoded(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    const qsizetype row = height - 1 - y;
    auto* line = reinterpret_cast<QRgb*>(decoded.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const qsizetype bit = static_cast<qsizetype>(x) * bitCount;
      const auto byte = static_cast<std::uint8_t>(image[pixelsAt + row * pixelStride + bit / 8]);
      const std::uint32_t index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
      const auto maskByte = static_cast<std::uint8_t>(image[maskAt + row * maskStride + x / 8]);
      const bool transparent = ((maskByte >> (7 - x % 8)) & 1) != 0;
      if (transparent || index >= colours) {
        line[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      const qsizetype entry = paletteAt + 4 * static_cast<qsizetype>(index);
      line[x] = qRgb(static_cast<std::uint8_t>(image[entry + 2]),
                     static_cast<std::uint8_t>(image[entry + 1]),
                     static_cast<std::uint8_t>(image[entry]));
    }
  }
  return decoded;
}

QIcon LoadIconResource(QStringView name) {
  const QString path = FindResource(u"icon", name);
  if (path.isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QImage image = DecodeIconImage(file.readAll());
  if (image.isNull()) return {};
  return QIcon(QPixmap::fromImage(image));
}
