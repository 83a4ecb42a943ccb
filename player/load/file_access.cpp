/*
 * Keeps the one installed table of five file operations that the ModuleFile calls go through, and
 * supplies a set of those operations that reads resource bytes held in memory.
 * InstallResourceFileCallbacks records the resource type that later ResourceOpen calls look up,
 * then installs the resource operations. ModuleFileOpen wraps the handle the installed open gives,
 * and each ModuleFile call passes that handle to the matching operation, returning 0 or doing
 * nothing when no table is installed.
 */
#include "file_access.h"

#include "memory.h"
#include "resource_store.h"

namespace {

// Zero-initialised, so until a table is installed every ModuleFile call does nothing.
FileCallbacks installedCallbacks{};

}  // namespace

const FileCallbacks& fileCallbacks = installedCallbacks;
// Read at each ResourceOpen, so the type must be set before a resource is opened.
std::string currentResourceType;

void SetFileCallbacks(FileOpenOperation open, FileCloseOperation close, FileReadOperation read,
                      FileSeekOperation seek, FileTellOperation tell) {
  // A table missing any operation is refused and clears the one installed.
  if (open == nullptr || close == nullptr || read == nullptr || seek == nullptr ||
      tell == nullptr) {
    installedCallbacks = FileCallbacks{};
    return;
  }
  installedCallbacks = FileCallbacks{open, close, read, seek, tell};
}

void InstallResourceFileCallbacks(const char* type) {
  currentResourceType = type != nullptr ? type : "";
  SetFileCallbacks(ResourceOpen, ResourceClose, ResourceRead, ResourceSeek, ResourceTell);
}

ResourceStream* OpenByteStream(const unsigned char* data, uint32_t size) {
  auto* stream = AllocateArray<ResourceStream>(1);
  // Null data gives an empty stream, so every read of it returns 0.
  stream->resourceSize = data != nullptr ? size : 0;
  stream->resourceData = data;
  stream->readPosition = 0;
  return stream;
}

void* ResourceOpen(const char* name) {
  // A stream is returned even when the bytes are null; it is then empty.
  ResourceBytes bytes = FindResourceBytes(currentResourceType.c_str(), name);
  return OpenByteStream(bytes.data, bytes.size);
}

void ResourceClose(void* stream) { Release(stream); }

uint32_t ResourceRead(void* buffer, uint32_t count, void* handle) {
  auto* stream = static_cast<ResourceStream*>(handle);
  uint32_t n = count;
  // Compared against the remainder rather than as readPosition + count, so a
  // huge count cannot wrap the sum and read past the end. readPosition never
  // exceeds resourceSize, so the remainder itself cannot wrap.
  uint32_t remaining = stream->resourceSize - stream->readPosition;
  // For example, size 100, position 90 and count 50 give a remainder of 10, so 10 bytes are read.
  if (n >= remaining) n = remaining;
  if (n != 0) CopyBytes(buffer, stream->resourceData + stream->readPosition, n);
  stream->readPosition += n;
  return n;
}

void ResourceSeek(void* handle, int32_t offset, uint8_t origin) {
  auto* stream = static_cast<ResourceStream*>(handle);
  // Unsigned arithmetic throughout: a negative target wraps to a huge value
  // and is then clamped to the end.
  uint32_t delta = static_cast<uint32_t>(offset);
  switch (origin) {
    case SeekFromStart:
      stream->readPosition = delta;
      break;
    case SeekFromCurrent:
      // Wrapping makes a backward seek work: at 10, an offset of -4 gives 6, while -20 wraps to a
      // huge value and is clamped to the end.
      stream->readPosition = stream->readPosition + delta;
      break;
    case SeekFromEnd:
      stream->readPosition = stream->resourceSize + delta;
      break;
    default:
      break;
  }
  // This keeps readPosition within resourceSize, which ResourceRead relies on; an unknown origin
  // leaves the position as it was.
  if (stream->readPosition > stream->resourceSize) stream->readPosition = stream->resourceSize;
}

uint32_t ResourceTell(void* handle) { return static_cast<ResourceStream*>(handle)->readPosition; }

ModuleFile* ModuleFileOpen(const char* name) {
  if (fileCallbacks.open == nullptr) return nullptr;
  auto* file = AllocateArray<ModuleFile>(1);
  file->handle = fileCallbacks.open(name);
  // A failed open frees the wrapper, so a caller never holds a file with a null handle.
  if (file->handle == nullptr) {
    Release(file);
    return nullptr;
  }
  return file;
}

void ModuleFileClose(ModuleFile* file) {
  if (file == nullptr) return;
  if (fileCallbacks.close != nullptr) fileCallbacks.close(file->handle);
  Release(file);
}

uint32_t ModuleFileRead(void* buffer, uint32_t count, ModuleFile* file) {
  if (file == nullptr || fileCallbacks.read == nullptr) return 0;
  return fileCallbacks.read(buffer, count, file->handle);
}

void ModuleFileSeek(ModuleFile* file, int32_t offset, uint8_t origin) {
  if (file == nullptr || fileCallbacks.seek == nullptr) return;
  fileCallbacks.seek(file->handle, offset, origin);
}

uint32_t ModuleFileTell(ModuleFile* file) {
  if (file == nullptr || fileCallbacks.tell == nullptr) return 0;
  return fileCallbacks.tell(file->handle);
}
