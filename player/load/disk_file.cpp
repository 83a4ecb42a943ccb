#include "disk_file.h"

#include <cstdio>
#include <limits>
#include <memory>

#include "file_access.h"
#include "memory.h"

namespace {

struct DiskFile {
  ResourceStream stream;  // over bytes
  unsigned char* bytes;   // owned; null for an empty file
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void* DiskFileOpen(const char* path) {
  if (path == nullptr) return nullptr;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (file == nullptr) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(file.get());
  if (size < 0 || size > std::numeric_limits<int32_t>::max()) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;

  auto* bytes = static_cast<unsigned char*>(Allocate(size, 1));
  if (size > 0 &&
      std::fread(bytes, 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) {
    Release(bytes);
    return nullptr;
  }
  auto* disk = AllocateArray<DiskFile>(1);
  disk->bytes = bytes;
  disk->stream.resourceData = bytes;
  disk->stream.resourceSize = static_cast<uint32_t>(size);
  disk->stream.readPosition = 0;
  return disk;
}

void DiskFileClose(void* handle) {
  auto* disk = static_cast<DiskFile*>(handle);
  if (disk == nullptr) return;
  Release(disk->bytes);
  Release(disk);
}

uint32_t DiskFileRead(void* buffer, uint32_t count, void* handle) {
  return ResourceRead(buffer, count, &static_cast<DiskFile*>(handle)->stream);
}

void DiskFileSeek(void* handle, int32_t offset, uint8_t origin) {
  ResourceSeek(&static_cast<DiskFile*>(handle)->stream, offset, origin);
}

uint32_t DiskFileTell(void* handle) {
  return ResourceTell(&static_cast<DiskFile*>(handle)->stream);
}

void InstallDiskFileCallbacks() {
  SetFileCallbacks(DiskFileOpen, DiskFileClose, DiskFileRead, DiskFileSeek, DiskFileTell);
}
