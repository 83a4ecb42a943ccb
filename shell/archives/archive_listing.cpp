/*
 * Lists an archive's entries by reading each header through ArchiveReader. Each entry is described
 * with its raw, display and safe names, its kind, size and time, and any reason it will be
 * refused. ListArchive checks the nesting depth before opening. It then loops until the end, a
 * fatal error, too many retries in a row or the entry cap, and each early stop adds a message.
 * LooksLikeArchive opens a memory buffer under the default limits and reads one header to decide.
 */
#include "archive_listing.h"

#include <archive.h>
#include <archive_entry.h>

#include <string_view>

#include "archive_reader.h"
#include "entry_names.h"

namespace {

// libarchive gives up on a header only after this many retries in a row.
constexpr int kMaxRetries = 16;

// A path is unsafe when its display form differs from the raw bytes, or when the raw path, with
// trailing slashes dropped, is not exactly its safe form. So "docs/" trims to "docs" and can
// match, while "../x" cannot match its safe form.
bool PathIsUnsafe(std::string_view path, std::string_view safe, std::string_view display) {
  if (display != path) return true;  // control characters or invalid bytes
  std::string_view rest = path;
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  return rest != safe;  // `..`, a leading `/` or drive, `.` or doubled slashes
}

EntryKind KindOf(archive_entry* entry) {
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return EntryKind::File;
    case AE_IFDIR:
      return EntryKind::Folder;
    default:
      return EntryKind::Other;
  }
}

ArchiveEntry Describe(archive_entry* entry, const ArchiveLimits& limits) {
  ArchiveEntry described;
  const char* path = archive_entry_pathname(entry);
  // A null pathname from libarchive becomes an empty path.
  described.pathBytes = path != nullptr ? path : "";
  described.displayName = DisplayName(described.pathBytes);
  described.safePath = SafeRelativePath(described.pathBytes);
  described.pathChanged =
      PathIsUnsafe(described.pathBytes, described.safePath, described.displayName);
  described.kind = KindOf(entry);
  described.sizeKnown = archive_entry_size_is_set(entry) != 0;
  // An unset size is stored as 0 with sizeKnown false, so a size of 0 alone does not mean an empty
  // entry.
  described.size = described.sizeKnown ? static_cast<uint64_t>(archive_entry_size(entry)) : 0;
  described.timeKnown = archive_entry_mtime_is_set(entry) != 0;
  described.mtime = described.timeKnown ? archive_entry_mtime(entry) : 0;
  described.encrypted = archive_entry_is_encrypted(entry) != 0;
  if (described.encrypted) {
    described.refusal = "The entry is encrypted; the viewer does not ask for passwords.";
  } else if (described.sizeKnown && described.size > limits.maxEntryBytes) {
    // Shifting right by 20 gives whole megabytes, so the default 64 << 20 shows as 64.
    described.refusal = "The entry is larger than " + std::to_string(limits.maxEntryBytes >> 20) +
                        " MB, the most read.";
  }
  return described;
}

}  // namespace

ArchiveListing ListArchive(const ArchiveInput& input, const ArchiveLimits& limits) {
  ArchiveListing listing;
  // Depth is checked before any reading, so an archive nested too deep costs nothing. With
  // maxDepth 4, depth 5 is refused.
  if (input.depth > limits.maxDepth) {
    listing.messages.push_back("The archive lies inside more than " +
                               std::to_string(limits.maxDepth) + " others, and is not opened.");
    return listing;
  }
  ArchiveReader reader(input, limits);
  if (reader.Get() == nullptr) {
    listing.messages.push_back("Not an archive the viewer reads: " + reader.Error() + ".");
    return listing;
  }
  listing.opened = true;
  int retries = 0;
  for (;;) {
    // The cap is checked before each header, so exactly maxEntries entries are kept and complete
    // stays false.
    if (listing.entries.size() >= limits.maxEntries) {
      listing.messages.push_back("Only the first " + std::to_string(limits.maxEntries) +
                                 " entries are listed.");
      return listing;
    }
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.Get(), &entry);
    // libarchive names the format only once a header has been read, so the name is taken at the
    // first pass where one is available.
    if (listing.format.empty() && archive_format_name(reader.Get()) != nullptr) {
      listing.format = archive_format_name(reader.Get());
    }
    if (status == ARCHIVE_EOF) break;
    // With kMaxRetries 16, up to 15 retries in a row are tried again. The 16th falls through to
    // the damaged-archive message.
    if (status == ARCHIVE_RETRY && ++retries < kMaxRetries) continue;
    if (status == ARCHIVE_FATAL || status == ARCHIVE_RETRY) {
      listing.messages.push_back(
          "The archive is damaged or cut short after " + std::to_string(listing.entries.size()) +
          " entries: " + ArchiveErrorText(reader.Get(), "unreadable header") + ".");
      return listing;
    }
    // A good header resets the count, so retries are limited only when they come in a row.
    retries = 0;
    if (status == ARCHIVE_WARN) {
      listing.messages.push_back(ArchiveErrorText(reader.Get(), "A header was odd") + ".");
    }
    // The entry's data is never read here; the next archive_read_next_header skips over it.
    listing.entries.push_back(Describe(entry, limits));
  }
  listing.complete = true;
  return listing;
}

bool LooksLikeArchive(const uint8_t* data, size_t size) {
  ArchiveReader reader(MemoryArchive(data, size), ArchiveLimits{});
  if (reader.Get() == nullptr) return false;
  archive_entry* entry = nullptr;
  const int status = archive_read_next_header(reader.Get(), &entry);
  // An archive with no entries (a tar of zeros) shows nothing: read as a file.
  return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}
