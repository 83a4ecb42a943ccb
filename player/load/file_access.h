// File access of the module loader: a table of five operations installed
// together, the resource-backed implementation of that table, and the thin
// ModuleFile layer through which the loader calls it.
#pragma once

#include <cstdint>
#include <string>

// Seek origins.
constexpr uint8_t SeekFromStart = 0;
constexpr uint8_t SeekFromCurrent = 1;
constexpr uint8_t SeekFromEnd = 2;

// Opens a file by name; gives an opaque handle, or nullptr when it cannot.
using FileOpenOperation = void* (*)(const char* name);
using FileCloseOperation = void (*)(void* handle);
// Copies up to count bytes into buffer; gives the number copied.
using FileReadOperation = uint32_t (*)(void* buffer, uint32_t count, void* handle);
using FileSeekOperation = void (*)(void* handle, int32_t offset, uint8_t origin);
using FileTellOperation = uint32_t (*)(void* handle);

struct FileCallbacks {
  FileOpenOperation open;
  FileCloseOperation close;
  FileReadOperation read;
  FileSeekOperation seek;
  FileTellOperation tell;
};

// The installed table, owned by file_access.cpp and changed only through
// SetFileCallbacks; all none at start.
extern const FileCallbacks& fileCallbacks;

// Installs the five operations when all are given; when any one is none,
// installs none for all five.
void SetFileCallbacks(FileOpenOperation open, FileCloseOperation close, FileReadOperation read,
                      FileSeekOperation seek, FileTellOperation tell);

// Handle of the resource-backed implementation: a read-only view of bytes
// that stay in place for the life of the program.
struct ResourceStream {
  uint32_t resourceSize;
  uint32_t readPosition;              // never above resourceSize after a seek
  const unsigned char* resourceData;  // null when the resource was not found
};

// The resource type that ResourceOpen looks up (the open operation receives
// only a name). Empty at start, which matches no resource.
extern std::string currentResourceType;

// Never gives none: a resource that is not found opens as an empty stream.
void* ResourceOpen(const char* name);
void ResourceClose(void* stream);
uint32_t ResourceRead(void* buffer, uint32_t count, void* stream);
// Offsets are taken as unsigned: a target before the start lands on the end.
void ResourceSeek(void* stream, int32_t offset, uint8_t origin);
uint32_t ResourceTell(void* stream);

// Installs the five resource operations with SetFileCallbacks, looking names
// up as resources of `type` (a null type matches none).
void InstallResourceFileCallbacks(const char* type);

// A stream over bytes that the caller keeps alive until the stream is closed;
// closed with ResourceClose.
ResourceStream* OpenByteStream(const unsigned char* data, uint32_t size);

// Loader side: a file opened through the installed table.
struct ModuleFile {
  void* handle;
};

// Gives none when no table is installed or the installed open fails.
ModuleFile* ModuleFileOpen(const char* name);
void ModuleFileClose(ModuleFile* file);
uint32_t ModuleFileRead(void* buffer, uint32_t count, ModuleFile* file);
void ModuleFileSeek(ModuleFile* file, int32_t offset, uint8_t origin);
uint32_t ModuleFileTell(ModuleFile* file);
