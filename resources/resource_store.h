// Named, typed byte blocks compiled into the executable (generated at build
// time from the files in resources/). Nothing is read from disk at run time.
#pragma once

#include <cstdint>

struct ResourceEntry {
  const char* type;
  const char* name;
  const unsigned char* data;
  uint32_t size;
};

// The generated table, ended by an entry with a null type.
extern const ResourceEntry ResourceTable[];

struct ResourceBytes {
  const unsigned char* data;  // null when not found
  uint32_t size;              // 0 when not found
};

// Looks a resource up by type and name (both compared exactly). A failed
// lookup gives an empty resource. The bytes stay in place for the life of the
// program.
ResourceBytes FindResourceBytes(const char* type, const char* name);
