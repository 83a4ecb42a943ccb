// File systems of a test's own: a mount namespace for the test process
// (root only), in which small tmpfs folders stand in for read-only folders,
// full disks and device nodes, so that a test that goes wrong can never
// touch the machine's own /dev or disks.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

// Enters the namespace once; false without the rights for it.
inline bool EnterPrivateMounts() {
  static const bool entered = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                              ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

// A tmpfs at `path` (made when missing), inside the namespace only.
inline bool MountTmpfs(const QString& path, const char* options = "size=1m") {
  if (!EnterPrivateMounts() || !QDir().mkpath(path)) return false;
  return ::mount("vorn-tests", QFile::encodeName(path).constData(), "tmpfs", 0, options) == 0;
}

inline bool RemountReadOnly(const QString& path) {
  return ::mount(nullptr, QFile::encodeName(path).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                 nullptr) == 0;
}

inline void Unmount(const QString& path) {
  ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}
