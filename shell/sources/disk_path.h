// Paths on disk as bytes: made absolute and cleaned without asking the file
// system, so that a name keeps the bytes it was given.
#pragma once

#include <string>
#include <string_view>

// `path` (absolute) without "." parts, ".." parts and the part each undoes,
// doubled slashes and a closing slash.
std::string CleanPath(std::string_view path);

// `path` made absolute against the working folder and cleaned as CleanPath
// cleans: the identity of a file on disk.
std::string AbsoluteFilePath(const std::string& path);

// The folder part of an absolute clean path ("/" for a file at the root), and
// the last part.
std::string FolderOf(const std::string& path);
std::string LastPart(const std::string& path);
