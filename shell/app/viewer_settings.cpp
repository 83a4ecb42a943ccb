#include "viewer_settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace {

// Keys of the settings file.
constexpr char kTextColorKey[] = "textColor";
constexpr char kBackgroundColorKey[] = "backgroundColor";
constexpr char kTransparencyKey[] = "transparency";
constexpr char kMusicKey[] = "music";
constexpr char kTuneKey[] = "tune";
constexpr char kOpenFolderKey[] = "openFolder";
constexpr char kEncodingKey[] = "encoding";
constexpr char kWordWrapKey[] = "wordWrap";
constexpr char kRecentFilesKey[] = "recentFiles";
constexpr char kRecentPathKey[] = "path";

// A value written as plain text; nothing for a missing key and for values
// the INI reader turned into something else (a list, @ByteArray(...), ...).
std::optional<QString> Text(const QSettings& file, const char* key) {
  const QVariant value = file.value(key);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

void ReadColor(const QSettings& file, const char* key, QColor& color) {
  static const QRegularExpression kRgb("^#[0-9a-fA-F]{6}$");
  const std::optional<QString> text = Text(file, key);
  if (text && kRgb.match(*text).hasMatch()) color = QColor(*text);
}

void ReadSwitch(const QSettings& file, const char* key, bool& on) {
  const std::optional<QString> text = Text(file, key);
  if (!text) return;
  if (text->compare("true", Qt::CaseInsensitive) == 0) on = true;
  if (text->compare("false", Qt::CaseInsensitive) == 0) on = false;
}

void ReadTune(const QSettings& file, int& tune) {
  const std::optional<QString> text = Text(file, kTuneKey);
  if (!text) return;
  bool ok = false;
  const int n = text->toInt(&ok);
  if (ok && n >= 1 && n <= 5) tune = n;
}

std::optional<QString> AbsolutePath(const std::optional<QString>& text) {
  if (!text || text->isEmpty() || !QDir::isAbsolutePath(*text)) return std::nullopt;
  return QDir::cleanPath(*text);
}

// A name of letters, digits and . _ - : such as "auto", "cp437" or
// "windows-1252".
void ReadEncoding(const QSettings& file, QString& encoding) {
  static const QRegularExpression kName("^[A-Za-z0-9._:-]{1,40}$");
  const std::optional<QString> text = Text(file, kEncodingKey);
  if (text && kName.match(*text).hasMatch()) encoding = *text;
}

// Values are written as text, as they are read back (QSettings keeps what
// was set in memory for the rest of the run, with its type).
QString SwitchText(bool on) { return on ? "true" : "false"; }

}  // namespace

QString ViewerSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/vorn/vorn-viewer.conf";
}

ViewerSettings ReadViewerSettings() {
  ViewerSettings settings;
  QSettings file(ViewerSettingsFile(), QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return settings;
  ReadColor(file, kTextColorKey, settings.textColor);
  ReadColor(file, kBackgroundColorKey, settings.backgroundColor);
  ReadSwitch(file, kTransparencyKey, settings.transparent);
  ReadSwitch(file, kMusicKey, settings.musicEnabled);
  ReadTune(file, settings.tune);
  if (const std::optional<QString> folder = AbsolutePath(Text(file, kOpenFolderKey))) {
    settings.openFolder = *folder;
  }
  ReadEncoding(file, settings.encoding);
  ReadSwitch(file, kWordWrapKey, settings.wordWrap);
  // Only the first entries are looked at, whatever size the file claims.
  const int count = std::min(file.beginReadArray(kRecentFilesKey), kRecentFileCount);
  QStringList recent;
  for (int i = 0; i < count; ++i) {
    file.setArrayIndex(i);
    if (const std::optional<QString> path = AbsolutePath(Text(file, kRecentPathKey))) {
      if (!recent.contains(*path)) recent << *path;
    }
  }
  file.endArray();
  settings.recentFiles = recent;
  return settings;
}

bool WriteViewerSettings(const ViewerSettings& settings) {
  QSettings file(ViewerSettingsFile(), QSettings::IniFormat);
  // Written to a new file that then replaces the old one, never in place.
  file.setAtomicSyncRequired(true);
  // Keys this version does not know are left as they are.
  file.setValue(kTextColorKey, settings.textColor.name(QColor::HexRgb));
  file.setValue(kBackgroundColorKey, settings.backgroundColor.name(QColor::HexRgb));
  file.setValue(kTransparencyKey, SwitchText(settings.transparent));
  file.setValue(kMusicKey, SwitchText(settings.musicEnabled));
  file.setValue(kTuneKey, QString::number(settings.tune));
  file.setValue(kOpenFolderKey, settings.openFolder);
  file.setValue(kEncodingKey, settings.encoding);
  file.setValue(kWordWrapKey, SwitchText(settings.wordWrap));
  file.remove(kRecentFilesKey);
  file.beginWriteArray(kRecentFilesKey, static_cast<int>(settings.recentFiles.size()));
  for (int i = 0; i < settings.recentFiles.size(); ++i) {
    file.setArrayIndex(i);
    file.setValue(kRecentPathKey, settings.recentFiles[i]);
  }
  file.endArray();
  file.sync();
  return file.status() == QSettings::NoError;
}

QStringList WithRecentFile(QStringList list, const QString& path) {
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > kRecentFileCount) list.removeLast();
  return list;
}
