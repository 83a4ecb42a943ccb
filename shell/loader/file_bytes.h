// Reading an information file from disk.
#pragma once

#include <QByteArray>
#include <QString>

// True when `path` names a regular file (after following links). A directory,
// a device or a pipe does not count.
bool IsExistingFile(const QString& path);

struct FileBytes {
  bool ok = false;
  QByteArray bytes;
  QString error;  // why reading failed, as the system words it
};

// How far past its size when opened a file is read before it is given up as
// one that never ends.
inline constexpr qint64 kGrowthAllowed = qint64{64} << 20;

// Reads the whole file. Only regular files are read: a device or a pipe could
// block the program or never end. Opening never waits, even when the path
// turns into a pipe between a look at it and the read. Files are read through
// LoadFile, which maps them; it reads with this only those that tell no size
// (as the files under /proc do, which are refused now), whose mapping is
// empty. A file that grows by more than kGrowthAllowed while it is read is
// given up.
FileBytes ReadFileBytes(const QString& path);
