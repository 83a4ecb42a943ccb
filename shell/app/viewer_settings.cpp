/*
 * Loads and saves the viewer's settings in an INI-style file under the user's config folder,
 * through SettingsFile. ReadFrom builds ViewerSettings and takes each value only when it parses
 * and is in range, keeping the default otherwise. WriteInto puts settings back; when given the
 * earlier settings, it touches only keys that changed or are missing. SettingsKeeper pairs the
 * two: Load keeps what was read as before_, and Save writes the differences from before_ and then
 * makes the saved settings the new before_. Both queue messages for the user, and TakeNote hands
 * them out one at a time.
 */
#include "viewer_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <string>

#include "settings_file.h"

#include "cell_font.h"

namespace {

// Keys of the settings file.
constexpr char kTextColorKey[] = "textColor";
constexpr char kBackgroundColorKey[] = "backgroundColor";
constexpr char kTransparencyKey[] = "transparency";
constexpr char kMusicKey[] = "music";
constexpr char kTuneKey[] = "tune";
constexpr char kOpenFolderKey[] = "openFolder";
constexpr char kWordWrapKey[] = "wordWrap";
constexpr char kFontKey[] = "font";
constexpr char kSauceFontKey[] = "sauceFont";
constexpr char kZoomKey[] = "zoom";

// Recent files are kept as an INI array: a size key plus groups numbered from 1, so entry 0 is
// stored under recentFiles\1\path.
constexpr char kRecentSizeKey[] = "recentFiles\\size";

QString RecentPathKey(int index) { return QStringLiteral("recentFiles\\%1\\path").arg(index + 1); }
// The encoding forced for recent file `index`.
QString RecentEncodingKey(int index) {
  return QStringLiteral("recentFiles\\%1\\encoding").arg(index + 1);
}

// A value written as plain text; nothing for a missing key and for values
// the INI reader does not take as text (a list, @ByteArray(...), ...).
std::optional<QString> Text(const SettingsFile& file, const QString& key) {
  const std::optional<std::string> value = file.Value(key.toStdString());
  if (!value) return std::nullopt;
  return QString::fromStdString(*value);
}

void ReadColor(const SettingsFile& file, const char* key, QColor& color) {
  // Only the #rrggbb form is accepted, so named colours or #rgb leave the default. The pattern is
  // static, so it is compiled once.
  static const QRegularExpression kRgb("^#[0-9a-fA-F]{6}$");
  const std::optional<QString> text = Text(file, key);
  if (text && kRgb.match(*text).hasMatch()) color = QColor(*text);
}

// Any text other than true or false, in any letter case, leaves `on` at its default, so "yes" or
// "1" changes nothing.
void ReadSwitch(const SettingsFile& file, const char* key, bool& on) {
  const std::optional<QString> text = Text(file, key);
  if (!text) return;
  if (text->compare("true", Qt::CaseInsensitive) == 0) on = true;
  if (text->compare("false", Qt::CaseInsensitive) == 0) on = false;
}

// A whole number from `lowest` to `highest`.
void ReadNumber(const SettingsFile& file, const char* key, int lowest, int highest, int& number) {
  const std::optional<QString> text = Text(file, key);
  if (!text) return;
  bool ok = false;
  // toInt fails on "" or "3x", and a number out of range is also ignored: tune 7 against the range
  // 1..5 keeps the default.
  const int n = text->toInt(&ok);
  if (ok && n >= lowest && n <= highest) number = n;
}

void ReadFont(const SettingsFile& file, QString& font) {
  const std::optional<QString> text = Text(file, kFontKey);
  CellFont known;
  // The name is kept only when CellFontFromName knows it. The parsed CellFont is thrown away and
  // the text itself is stored.
  if (text && CellFontFromName(text->toStdString(), known)) font = *text;
}

std::optional<QString> AbsolutePath(const std::optional<QString>& text) {
  // Empty and relative paths are dropped. cleanPath turns "/a/./b//" into "/a/b", so that two
  // spellings of one path compare equal in the recent list.
  if (!text || text->isEmpty() || !QDir::isAbsolutePath(*text)) return std::nullopt;
  return QDir::cleanPath(*text);
}

// A name of letters, digits and . _ - : such as "cp437" or "windows-1252".
std::optional<QString> ValidEncodingName(const std::optional<QString>& text) {
  // One to 40 characters from this set are accepted. Anything else, such as a space or a slash,
  // means no forced encoding is kept for that file.
  static const QRegularExpression kName("^[A-Za-z0-9._:-]{1,40}$");
  if (!text || !kName.match(*text).hasMatch()) return std::nullopt;
  return *text;
}

// Every value that can be read; the defaults for the rest.
ViewerSettings ReadFrom(const SettingsFile& file) {
  ViewerSettings settings;
  ReadColor(file, kTextColorKey, settings.textColor);
  ReadColor(file, kBackgroundColorKey, settings.backgroundColor);
  ReadSwitch(file, kTransparencyKey, settings.transparent);
  ReadSwitch(file, kMusicKey, settings.musicEnabled);
  ReadNumber(file, kTuneKey, 1, 5, settings.tune);
  if (const std::optional<QString> folder = AbsolutePath(Text(file, kOpenFolderKey))) {
    settings.openFolder = *folder;
  }
  ReadSwitch(file, kWordWrapKey, settings.wordWrap);
  ReadFont(file, settings.font);
  ReadSwitch(file, kSauceFontKey, settings.sauceFont);
  ReadNumber(file, kZoomKey, 1, kMaxZoom, settings.zoom);
  // Only the first entries are looked at, whatever size the file claims.
  bool ok = false;
  const std::optional<QString> size = Text(file, kRecentSizeKey);
  // When the size is missing or not a number, ok stays false and the loop below never runs, so no
  // recent files are read. A negative size clamps to 0, and a size above kRecentFileCount clamps
  // down to it.
  const int count = size ? std::clamp(size->toInt(&ok), 0, kRecentFileCount) : 0;
  QStringList recent;
  for (int i = 0; ok && i < count; ++i) {
    // A bad path is skipped without shifting the index, so index i still pairs with its own
    // encoding key.
    if (const std::optional<QString> path = AbsolutePath(Text(file, RecentPathKey(i)))) {
      // A path listed twice keeps its first place and its first encoding.
      if (recent.contains(*path)) continue;
      recent << *path;
      if (const std::optional<QString> name = ValidEncodingName(Text(file, RecentEncodingKey(i)))) {
        settings.fileEncodings.insert(*path, *name);
      }
    }
  }
  settings.recentFiles = recent;
  return settings;
}

QString SwitchText(bool on) { return on ? "true" : "false"; }

// Puts the values into the file's text: each one that differs from
// `before`, and each one the file lacks; with no `before`, every one. A
// value left alone keeps its line as the user left it, even one that could
// not be read.
void WriteInto(SettingsFile& file, const ViewerSettings& settings, const ViewerSettings* before) {
  auto put = [&file, before](const char* key, const QString& value, bool changed) {
    if (before == nullptr || changed || !file.Has(key)) file.Set(key, value.toStdString());
  };
  // name(QColor::HexRgb) gives #rrggbb, which is the one form ReadColor accepts when the file is
  // read back.
  put(kTextColorKey, settings.textColor.name(QColor::HexRgb),
      before && settings.textColor != before->textColor);
  put(kBackgroundColorKey, settings.backgroundColor.name(QColor::HexRgb),
      before && settings.backgroundColor != before->backgroundColor);
  put(kTransparencyKey, SwitchText(settings.transparent),
      before && settings.transparent != before->transparent);
  put(kMusicKey, SwitchText(settings.musicEnabled),
      before && settings.musicEnabled != before->musicEnabled);
  put(kTuneKey, QString::number(settings.tune), before && settings.tune != before->tune);
  put(kOpenFolderKey, settings.openFolder, before && settings.openFolder != before->openFolder);
  put(kWordWrapKey, SwitchText(settings.wordWrap), before && settings.wordWrap != before->wordWrap);
  put(kFontKey, settings.font, before && settings.font != before->font);
  put(kSauceFontKey, SwitchText(settings.sauceFont), before && settings.sauceFont != before->sauceFont);
  put(kZoomKey, QString::number(settings.zoom), before && settings.zoom != before->zoom);
  if (before == nullptr || settings.recentFiles != before->recentFiles ||
      settings.fileEncodings != before->fileEncodings || !file.Has(kRecentSizeKey)) {
    file.RemoveKeysStartingWith("recentFiles\\");
    file.Set(kRecentSizeKey, std::to_string(settings.recentFiles.size()));
    for (int i = 0; i < settings.recentFiles.size(); ++i) {
      const QString& path = settings.recentFiles[i];
      file.Set(RecentPathKey(i).toStdString(), path.toStdString());
      // An encoding key is written only for paths that have one, so a numbered group can hold a
      // path with no encoding.
      if (settings.fileEncodings.contains(path)) {
        file.Set(RecentEncodingKey(i).toStdString(),
                 settings.fileEncodings.value(path).toStdString());
      }
    }
  }
}

// encodeName converts the path to the local 8-bit file name encoding, because SettingsFile takes
// paths as std::string.
std::string SettingsPath() { return QFile::encodeName(ViewerSettingsFile()).toStdString(); }

QString FileName(const std::string& path) {
  return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

}  // namespace

QString ViewerSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/vorn/vorn-viewer.conf";
}

ViewerSettings ReadViewerSettings() { return ReadFrom(SettingsFile::Load(SettingsPath())); }

bool WriteViewerSettings(const ViewerSettings& settings) {
  SettingsFile file = SettingsFile::Load(SettingsPath());
  // A file in the Ignored state is left alone, and false tells the caller that nothing was
  // written.
  if (file.GetState() == SettingsFile::State::Ignored) return false;
  // The folder is created before saving, because on a first run it may not exist yet. A failure
  // here shows up as Save's error.
  QDir().mkpath(QFileInfo(ViewerSettingsFile()).path());
  WriteInto(file, settings, nullptr);
  // Save returns an empty string on success and the error text otherwise.
  return file.Save().empty();
}

ViewerSettings SettingsKeeper::Load() {
  const SettingsFile file = SettingsFile::Load(SettingsPath());
  switch (file.GetState()) {
    case SettingsFile::State::Ignored:
      // ignored_ makes every later Save return false at once, so this keeper never writes over
      // that file.
      ignored_ = true;
      notes_ << QStringLiteral("Settings ignored and not saved: %1: %2")
                    .arg(FileName(file.Path()), QString::fromLocal8Bit(file.Problem().c_str()));
      break;
    case SettingsFile::State::NotUnderstood:
      notes_ << QStringLiteral("Settings file not understood: the defaults are used");
      break;
    default:
      break;
  }
  // before_ holds what was read, with defaults standing in for unreadable values. Save compares
  // against it, so only what changed gets written.
  before_ = ReadFrom(file);
  return before_;
}

bool SettingsKeeper::Save(const ViewerSettings& settings) {
  if (ignored_) return false;
  // The file is loaded again rather than kept from Load. Lines edited by hand in the meantime
  // therefore survive for every key the viewer did not change.
  SettingsFile file = SettingsFile::Load(SettingsPath());
  std::string error;
  if (file.GetState() == SettingsFile::State::Ignored) {
    // It has turned into something that is not a regular file meanwhile.
    ignored_ = true;
    error = "cannot read '" + file.Path() + "': " + file.Problem();
  } else {
    QDir().mkpath(QFileInfo(ViewerSettingsFile()).path());
    // The state is read before WriteInto and Save run.
    const bool notUnderstood = file.GetState() == SettingsFile::State::NotUnderstood;
    WriteInto(file, settings, &before_);
    error = file.Save();
    if (error.empty()) {
      // The saved settings become the new before_, so the next Save compares against what is now
      // on disk.
      before_ = settings;
      if (notUnderstood) {
        notes_ << QStringLiteral("The settings file was not understood: kept as %1")
                      .arg(FileName(file.BadCopyPath()));
      }
      return true;
    }
  }
  // Only the first failure is reported, so repeated saves do not queue the same note again and
  // again.
  if (!failureSaid_) {
    failureSaid_ = true;
    notes_ << QStringLiteral("Settings not saved: %1").arg(QString::fromLocal8Bit(error.c_str()));
  }
  return false;
}

// Notes come out oldest first, and an empty QString is returned when none are left.
QString SettingsKeeper::TakeNote() { return notes_.isEmpty() ? QString() : notes_.takeFirst(); }

// Moves or adds `path` at the front and drops its other copies, then trims from the end down to
// kRecentFileCount. For example, [a,b,c] with b gives [b,a,c].
QStringList WithRecentFile(QStringList list, const QString& path) {
  list.removeAll(path);
  list.prepend(path);
  while (list.size() > kRecentFileCount) list.removeLast();
  return list;
}
