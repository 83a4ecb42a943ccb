#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>

bool IsExistingFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

FileBytes ReadFileBytes(const QString& path) {
  FileBytes result;
  // Opened without waiting, then checked: opening a pipe would wait for a
  // writer, and a path that was a regular file when it was looked at may name
  // a pipe by the time it is opened. Only what was actually opened counts.
  const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    result.error = QString::fromLocal8Bit(std::strerror(errno));
    return result;
  }
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    result.error = S_ISDIR(status.st_mode) ? QStringLiteral("Is a directory")
                                           : QStringLiteral("Not a regular file");
    ::close(handle);
    return result;
  }
  QFile file;
  if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    result.error = file.errorString();
    ::close(handle);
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
