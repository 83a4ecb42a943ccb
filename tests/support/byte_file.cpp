/*
 * Points the player's file callbacks at a vector in memory. InstallByteFile keeps a pointer to the
 * caller's bytes, and each open gets a new stream over them whatever the name.
 */
#include "byte_file.h"

#include "file_access.h"

namespace {

const std::vector<uint8_t>* installedBytes = nullptr;

void* OpenInstalledBytes(const char*) {
  // Before any install there are no bytes, so open gives null.
  if (installedBytes == nullptr) return nullptr;
  return OpenByteStream(installedBytes->data(), static_cast<uint32_t>(installedBytes->size()));
}

}  // namespace

void InstallByteFile(const std::vector<uint8_t>& bytes) {
  installedBytes = &bytes;
  SetFileCallbacks(OpenInstalledBytes, ResourceClose, ResourceRead, ResourceSeek, ResourceTell);
}

Song* LoadFromBytes(const std::vector<uint8_t>& bytes, SampleLoadCallback callback) {
  InstallByteFile(bytes);
  return LoadSong("bytes", callback);
}
