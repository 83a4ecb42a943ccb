#include "file_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <new>

bool IsExistingFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

FileBytes ReadFileBytes(const QString& path) {
  FileBytes result;
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    // Checked before opening: opening a pipe waits for a writer.
    result.error =
        info.isDir() ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file");
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = file.errorString();
    return result;
  }
  try {
    // The size is only a hint: the loop reads on to the real end.
    result.bytes.reserve(file.size());
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
      const qsizetype used = result.bytes.size();
      result.bytes.resize(used + kChunk);
      const qint64 got = file.read(result.bytes.data() + used, kChunk);
      if (got < 0) {
        result.bytes.clear();
        result.error = file.errorString();
        return result;
      }
      result.bytes.resize(used + got);
      if (got == 0) break;
    }
  } catch (const std::bad_alloc&) {
    result.bytes.clear();
    result.error = QStringLiteral("Not enough memory");
    return result;
  }
  result.ok = true;
  return result;
}
