// Whether two paths name one file: the same device and inode when both are
// there, else the same path once the links and "." and ".." of its folders
// are resolved (a file yet to be written has no inode to compare).
#pragma once

#include <sys/types.h>

#include <string>

// Where `path` is, to compare: its device and inode when it is there, and
// the path resolved.
struct FilePlace {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;
};
FilePlace PlaceOf(const std::string& path);

// True when `a` and `b` are one file by the rule above.
bool SamePlace(const FilePlace& a, const FilePlace& b);
