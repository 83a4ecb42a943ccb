// A read-only file table over ordinary files on disk, with the same read and
// seek rules as the resource stream. Used by the render tool and by tests.
#pragma once

#include <cstdint>

// A regular file is read as its parts are asked for, large parts straight
// into the caller's buffer, small ones through a window read ahead; its size
// is taken at open. Any other file (a pipe, say) is read whole at open.
// Gives none when the file cannot be read or is larger than the largest
// signed 32-bit offset.
void* DiskFileOpen(const char* path);
void DiskFileClose(void* handle);
uint32_t DiskFileRead(void* buffer, uint32_t count, void* handle);
void DiskFileSeek(void* handle, int32_t offset, uint8_t origin);
uint32_t DiskFileTell(void* handle);

// Installs the five disk operations with SetFileCallbacks.
void InstallDiskFileCallbacks();
