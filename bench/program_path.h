// Finds a program the benchmarks run (valgrind, Xvfb, openmpt123) on PATH.
#pragma once

#include <string>

// The first executable file named `program` in a directory of PATH (or of
// /usr/bin:/bin when PATH is not set), or "" when there is none.
std::string FindOnPath(const char* program);
