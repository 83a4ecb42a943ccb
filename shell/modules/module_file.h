// A user's module file read and made ready to play. Reading may take long (a
// crafted file can keep libopenmpt's loader busy), so it is done away from
// the window's thread; nothing here touches the sound output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module_source.h"

// Files larger than this are not read: no module of the scene comes near it,
// and a larger file would only cost memory and time.
constexpr int64_t kModuleFileLimit = 64 * 1024 * 1024;

// What reading a module file gave.
struct ModuleFile {
  std::unique_ptr<ModuleSource> source;  // null when it cannot be played
  std::string title;                     // the module's own title, else the file's name
  std::string error;                     // why it cannot be played; empty when it can
};

// Reads the regular file at `path` (at most kModuleFileLimit bytes), loads it
// with libopenmpt and renders its first two seconds at frameRate, so that
// starting it costs the window's thread nothing. A module that renders those
// seconds slower than real time would starve the output thread; it is
// refused, like a file that is not a module. (`renderLimit`, the processor
// seconds those two seconds may take, is for tests; by default 2.)
ModuleFile ReadModuleFile(const std::string& path, int32_t frameRate, double renderLimit = 2);

// The suffixes of the formats libopenmpt reads, lower case, without the dot.
std::vector<std::string> ModuleSuffixes();

// True when `path` ends in a suffix of a format libopenmpt reads (.xm, .mod,
// .s3m, .it, ...), in either case.
bool HasModuleSuffix(const std::string& path);
