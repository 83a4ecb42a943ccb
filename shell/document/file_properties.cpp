/*
 * Builds the plain text of File > Properties from an NfoText: the path, the size, the encoding
 * (with a note when ANSI codes were found), the line count and the widest line, then the art
 * format details and any missing-part note. A SAUCE record, when there is one, is added last after
 * a blank line, with its fields decoded from CP437.
 */
#include "file_properties.h"

#include "cp437.h"

namespace {

// SAUCE fields are raw bytes, and each byte goes through the CP437 table to one character, so no
// byte is dropped or rejected.
QString FromCp437(const std::string& bytes) {
  return QString::fromStdU16String(
      Cp437ToUnicode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

QString FilePropertiesText(const QString& path, qint64 size, const NfoText& text) {
  QString encoding = QString::fromStdString(text.encodingName);
  if (text.ansi) encoding += ", ANSI codes";
  QString out = QStringLiteral("File: %1\nSize: %2 bytes\nEncoding: %3\nLines: %4\nWidest line: %5")
                    .arg(path, QString::number(size), encoding, QString::number(text.LineCount()),
                         QString::number(text.WidestLine()));
  if (!text.artFormat.empty()) {
    out += "\nFormat: " + QString::fromStdString(text.artFormat);
    if (text.artColumns > 0) out += QStringLiteral(", %1 columns").arg(text.artColumns);
    if (text.iceColours) out += QStringLiteral(", iCE colours");
  }
  if (!text.missing.empty()) out += "\n" + QString::fromStdString(text.missing);
  // Without a SAUCE record the text ends here, so the blank line and the Title, Author, Group and
  // Date lines appear only for files that carry one.
  if (!text.sauce) return out;
  const SauceRecord& sauce = *text.sauce;
  out += QStringLiteral("\n\nTitle: %1\nAuthor: %2\nGroup: %3\nDate: %4")
             .arg(FromCp437(sauce.title), FromCp437(sauce.author), FromCp437(sauce.group),
                  FromCp437(sauce.date));
  if (!sauce.comments.empty()) {
    out += QStringLiteral("\nComments:");
    for (const std::string& line : sauce.comments) out += "\n" + FromCp437(line);
  }
  return out;
}
