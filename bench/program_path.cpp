/*
 * Searches PATH's directories in order for an executable file of the given name.
 */
#include "program_path.h"

#include <unistd.h>

#include <cstdlib>

std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Using <= tries the empty entry after a trailing colon too: "/usr/bin:" tries "/usr/bin/x",
  // then "/x".
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}
