// A host path the Qt side gives as text (an argument, a standard location)
// as a path, in the local file name encoding.
#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

namespace korimax {

inline std::filesystem::path ToPath(const QString& hostPath) {
  return std::filesystem::path(QFile::encodeName(hostPath).toStdString());
}

}  // namespace korimax
