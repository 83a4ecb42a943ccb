/*
 * Builds a FilePlace from stat and realpath, then compares two places by device and inode when
 * both files exist, and otherwise by the resolved path text.
 */
#include "same_file.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

FilePlace PlaceOf(const std::string& path) {
  FilePlace place;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    place.exists = true;
    place.device = status.st_dev;
    place.inode = status.st_ino;
  }
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) != nullptr) {
    place.resolved = real;
    return place;
  }
  // Not there (yet): its folder resolved, and its name.
  const size_t slash = path.find_last_of('/');
  // Example: "out/a.wav" splits into folder "out" and name "a.wav"; "/a.wav" gives folder "/".
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (::realpath(folder.c_str(), real) != nullptr) {
    const std::string resolved = real;
    // Joining to a root folder this way avoids a doubled slash such as "//a.wav".
    place.resolved = resolved == "/" ? "/" + name : resolved + "/" + name;
  } else {
    place.resolved = path;
  }
  return place;
}

bool SamePlace(const FilePlace& a, const FilePlace& b) {
  // When only one exists, their inodes cannot match, so the resolved paths decide.
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.resolved == b.resolved;
}
