/*
 * Writes the optional COMNT block, then the SAUCE record field by field. Padded cuts or pads each
 * text field to its width, and Little writes the numbers little-endian, 128 bytes in all after the
 * comments.
 */
#include "sauce_writer.h"

#include <algorithm>

namespace {

std::string Padded(const std::string& text, size_t size, char pad) {
  std::string field = text.substr(0, std::min(size, text.size()));
  field.resize(size, pad);
  return field;
}

void Little(std::string& out, uint32_t value, int bytes) {
  // Writes the low byte first: 0x1234 in two bytes gives 0x34, 0x12.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string SauceBytes(const SauceFields& fields) {
  std::string out;
  if (!fields.comments.empty()) {
    out += "COMNT";
    for (const std::string& line : fields.comments) out += Padded(line, 64, ' ');
  }
  out += "SAUCE00";
  out += Padded(fields.title, 35, ' ');
  out += Padded(fields.author, 20, ' ');
  out += Padded(fields.group, 20, ' ');
  out += Padded(fields.date, 8, ' ');
  Little(out, fields.fileSize, 4);
  out += static_cast<char>(fields.dataType);
  out += static_cast<char>(fields.fileType);
  Little(out, fields.tInfo1, 2);
  Little(out, fields.tInfo2, 2);
  Little(out, 0, 4);  // TInfo3, TInfo4
  // A negative announced takes the real line count. A set value may disagree with the block, and
  // only its low 8 bits are written.
  const int announced =
      fields.announced >= 0 ? fields.announced : static_cast<int>(fields.comments.size());
  out += static_cast<char>(announced);
  out += static_cast<char>(fields.flags);
  out += Padded(fields.fontName, 22, '\0');
  return out;
}
