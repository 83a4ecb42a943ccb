/*
 * Finds a compiled-in resource by scanning the table up to its null-type entry; the first exact
 * match wins, otherwise the result is empty.
 */
#include "resource_store.h"

#include <cstring>

ResourceBytes FindResourceBytes(const char* type, const char* name) {
  if (type == nullptr || name == nullptr) return {nullptr, 0};
  for (const ResourceEntry* entry = ResourceTable; entry->type != nullptr; ++entry) {
    if (std::strcmp(entry->type, type) == 0 && std::strcmp(entry->name, name) == 0) {
      return {entry->data, entry->size};
    }
  }
  return {nullptr, 0};
}
