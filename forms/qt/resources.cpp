#include "forms/qt/resources.h"

#include <QDir>
#include <QFile>

#include "forms/toolkit.h"

QString FindResource(QStringView type, QStringView name) {
  const QDir dir(QStringLiteral(":/") + type.toString());
  const QStringList entries = dir.entryList(QDir::Files);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return {};
}

std::optional<std::string> LoadResource(std::string_view type, std::string_view name) {
  const QString path =
      FindResource(QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())),
                   QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().toStdString();
}
