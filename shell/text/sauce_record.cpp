/*
 * Reads a SAUCE record from fixed offsets in a file's last 128 bytes. When a comment block is
 * announced and present, the record's start moves back over it. The letter-spacing bits of the
 * flags are turned into pixels.
 */
#include "sauce_record.h"

#include <cstring>

namespace {

std::string Field(const uint8_t* bytes, size_t length) {
  size_t end = length;
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
  return std::string(reinterpret_cast<const char*>(bytes), end);
}

uint16_t Little16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

constexpr size_t kCommentLine = 64;
constexpr size_t kCommentId = 5;  // "COMNT"

}  // namespace

std::optional<SauceRecord> FindSauce(const uint8_t* data, size_t size) {
  if (size < kSauceSize) return std::nullopt;
  const uint8_t* record = data + size - kSauceSize;
  if (std::memcmp(record, "SAUCE00", 7) != 0) return std::nullopt;
  SauceRecord sauce;
  sauce.title = Field(record + 7, 35);
  sauce.author = Field(record + 42, 20);
  sauce.group = Field(record + 62, 20);
  sauce.date = Field(record + 82, 8);
  sauce.dataType = record[94];
  sauce.fileType = record[95];
  sauce.width = Little16(record + 96);
  sauce.flags = record[105];
  sauce.fontName = Field(record + 106, 22);
  sauce.start = size - kSauceSize;
  const size_t lines = record[104];
  // For example, 2 comment lines make a block of 5 + 2 * 64 = 133 bytes just before the record.
  const size_t block = kCommentId + lines * kCommentLine;
  // A file too short for the block, or a block that does not start with "COMNT", leaves the
  // comments out and the start at the record itself.
  if (lines > 0 && sauce.start >= block &&
      std::memcmp(data + sauce.start - block, "COMNT", kCommentId) == 0) {
    sauce.start -= block;
    const uint8_t* line = data + sauce.start + kCommentId;
    for (size_t i = 0; i < lines; ++i, line += kCommentLine) {
      sauce.comments.push_back(Field(line, kCommentLine));
    }
  }
  return sauce;
}

int LetterSpacing(const SauceRecord& sauce) {
  // These are bits 1-2: flags 0x04 gives 2, which is 9 pixels. The values 0 and 3 give no choice.
  switch ((sauce.flags >> 1) & 3) {
    case 1:
      return 8;
    case 2:
      return 9;
    default:
      return 0;
  }
}
