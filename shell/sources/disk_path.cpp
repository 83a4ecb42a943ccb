/*
 * Handles paths purely as strings. CleanPath splits on slashes and resolves "." and ".." by text
 * alone, without following links. AbsoluteFilePath prefixes the working folder first, and FolderOf
 * and LastPart split at the last slash.
 */
#include "disk_path.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

std::string CleanPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." at the root has nothing to undo and is dropped: "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string clean;
  for (const std::string_view part : parts) {
    clean += '/';
    clean += part;
  }
  // When every part cancels out or the path was only slashes, the result is the root.
  return clean.empty() ? "/" : clean;
}

std::string AbsoluteFilePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return CleanPath(path);
  // getcwd with a null buffer allocates the name, which std::free releases. If it fails, the path
  // is taken from the root.
  const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
  return CleanPath(std::string(folder != nullptr ? folder.get() : "/") + "/" + path);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A name with no slash lies in the working folder.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
