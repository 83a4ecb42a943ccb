#include "file_bytes.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <new>
#include <string>

#include "mapped_file.h"

bool IsExistingFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

FileBytes ReadFileBytes(const QString& path) {
  FileBytes result;
  std::string error;
  const int handle = OpenRegularFile(QFile::encodeName(path).toStdString(), error);
  if (handle < 0) {
    result.error = QString::fromLocal8Bit(error.c_str());
    return result;
  }
  QFile file;
  if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    result.error = file.errorString();
    ::close(handle);
    return result;
  }
  try {
    // The size is only a hint: the loop reads on to the real end, but not
    // far past the size, so that a file that never ends cannot hold the
    // program up.
    result.bytes.reserve(file.size());
    constexpr qint64 kChunk = 1 << 20;
    const qint64 limit = file.size() + kGrowthAllowed;
    for (;;) {
      if (result.bytes.size() > limit) {
        result.bytes.clear();
        result.error = QStringLiteral("The file grows while it is read");
        return result;
      }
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
