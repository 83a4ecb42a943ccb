/*
 * Reads ViewerSettings from a SettingsFile and writes them back. ReadFrom starts from the defaults
 * and replaces a field only when its key holds text that parses and is in range. WriteInto writes
 * a value only when it changed against an earlier record or the file lacks it, and it rewrites the
 * recent-files group as a whole. ReadViewerSettings and WriteViewerSettings do a single full read
 * or write, while SettingsKeeper keeps the record from its Load through every Save so that only
 * changes are written. WithRecentFile keeps the recent list newest first and bounded in length.
 */
#include "viewer_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "cell_font.h"
#include "playback_clock.h"
#include "settings_file.h"
#include "settings_values.h"

namespace {

// A value written as plain text; nothing for a missing key and for values
// the INI reader does not take as text (a list, @ByteArray(...), ...).
std::optional<QString> Text(const SettingsFile& file, const QString& key) {
  const std::optional<std::string> value = file.Value(key.toStdString());
  // A missing key gives no value, so the caller keeps its default.
  if (!value) return std::nullopt;
  return QString::fromStdString(*value);
}

void ReadColor(const SettingsFile& file, const char* key, QColor& color) {
  if (const std::optional<uint32_t> rgb = ColourValue(file, key)) color = QColor::fromRgb(*rgb);
}

void ReadSwitch(const SettingsFile& file, const char* key, bool& on) {
  if (const std::optional<bool> value = SwitchValue(file, key)) on = *value;
}

// A whole number from `lowest` to `highest`.
void ReadNumber(const SettingsFile& file, const char* key, int lowest, int highest, int& number) {
  const std::optional<QString> text = Text(file, key);
  if (!text) return;
  bool ok = false;
  // toInt fails on non-numbers and on overflow, so ok stays false and the default is kept; for
  // example "7" for the tune is out of 1..5 and is ignored.
  const int n = text->toInt(&ok);
  if (ok && n >= lowest && n <= highest) number = n;
}

// Every value that can be read; the defaults for the rest.
ViewerSettings ReadFrom(const SettingsFile& file) {
  ViewerSettings settings;
  ReadColor(file, kTextColorKey, settings.textColor);
  ReadColor(file, kBackgroundColorKey, settings.backgroundColor);
  ReadSwitch(file, kTransparencyKey, settings.transparent);
  ReadSwitch(file, kMusicKey, settings.musicEnabled);
  ReadNumber(file, kTuneKey, 1, 5, settings.tune);
  if (std::optional<std::string> folder = AbsolutePathValue(file, kOpenFolderKey)) {
    settings.openFolder = std::move(*folder);
  }
  ReadSwitch(file, kWordWrapKey, settings.wordWrap);
  if (const std::optional<std::string> font = FontValue(file)) {
    settings.font = QString::fromStdString(*font);
  }
  ReadSwitch(file, kSauceFontKey, settings.sauceFont);
  ReadSwitch(file, kResizableKey, settings.resizable);
  ReadNumber(file, kZoomKey, 1, kMaxZoom, settings.zoom);
  // -1 means "not read": ReadNumber leaves it alone for a missing or bad value, and since the
  // range starts at 0, -1 can never come from the file. Only a value that IsPlaybackSpeed accepts
  // replaces the default.
  int speed = -1;
  ReadNumber(file, kPlaybackSpeedKey, 0, INT_MAX, speed);
  if (speed >= 0 && IsPlaybackSpeed(static_cast<uint32_t>(speed))) settings.playbackSpeed = speed;
  ReadSwitch(file, kSteadyBlinkKey, settings.steadyBlink);
  // Encodings are keyed by the entry's path, so fileEncodings holds entries only for files on the
  // list.
  for (const RecentEntry& entry : RecentEntries(file)) {
    settings.recentFiles.push_back(entry.path);
    if (entry.encoding)
      settings.fileEncodings[entry.path] = QString::fromStdString(*entry.encoding);
  }
  return settings;
}

QString SwitchText(bool on) { return on ? "true" : "false"; }

// Puts the values into the file's text: each one that differs from
// `before`, and each one the file lacks; with no `before`, every one. A
// value left alone keeps its line as the user left it, even one that could
// not be read.
void WriteInto(SettingsFile& file, const ViewerSettings& settings, const ViewerSettings* before) {
  // With no earlier record every key is written; with one, a key is written when its value changed
  // or the file lacks it. A line the reader rejected therefore stays as the user wrote it until
  // the value is set.
  auto put = [&file, before](const char* key, const QString& value, bool changed) {
    if (before == nullptr || changed || !file.Has(key)) file.Set(key, value.toStdString());
  };
  put(kTextColorKey, settings.textColor.name(QColor::HexRgb),
      before && settings.textColor != before->textColor);
  put(kBackgroundColorKey, settings.backgroundColor.name(QColor::HexRgb),
      before && settings.backgroundColor != before->backgroundColor);
  put(kTransparencyKey, SwitchText(settings.transparent),
      before && settings.transparent != before->transparent);
  put(kMusicKey, SwitchText(settings.musicEnabled),
      before && settings.musicEnabled != before->musicEnabled);
  put(kTuneKey, QString::number(settings.tune), before && settings.tune != before->tune);
  // The open folder goes through PathValueText rather than put's QString conversion, so its bytes
  // are written as a path value.
  if (before == nullptr || settings.openFolder != before->openFolder || !file.Has(kOpenFolderKey)) {
    file.Set(kOpenFolderKey, PathValueText(settings.openFolder));
  }
  put(kWordWrapKey, SwitchText(settings.wordWrap), before && settings.wordWrap != before->wordWrap);
  put(kFontKey, settings.font, before && settings.font != before->font);
  put(kSauceFontKey, SwitchText(settings.sauceFont),
      before && settings.sauceFont != before->sauceFont);
  put(kZoomKey, QString::number(settings.zoom), before && settings.zoom != before->zoom);
  put(kResizableKey, SwitchText(settings.resizable),
      before && settings.resizable != before->resizable);
  put(kPlaybackSpeedKey, QString::number(settings.playbackSpeed),
      before && settings.playbackSpeed != before->playbackSpeed);
  put(kSteadyBlinkKey, SwitchText(settings.steadyBlink),
      before && settings.steadyBlink != before->steadyBlink);
  if (before == nullptr || settings.recentFiles != before->recentFiles ||
      settings.fileEncodings != before->fileEncodings || !file.Has(kRecentSizeKey)) {
    file.RemoveKeysStartingWith("recentFiles\\");
    file.Set(kRecentSizeKey, std::to_string(settings.recentFiles.size()));
    for (size_t i = 0; i < settings.recentFiles.size(); ++i) {
      const std::string& path = settings.recentFiles[i];
      file.Set(RecentPathKey(static_cast<int>(i)), PathValueText(path));
      // Only files with a forced encoding get an encoding key; the others have none, so they read
      // back without a forced choice.
      if (const auto forced = settings.fileEncodings.find(path);
          forced != settings.fileEncodings.end()) {
        file.Set(RecentEncodingKey(static_cast<int>(i)), forced->second.toStdString());
      }
    }
  }
}

std::string SettingsPath() { return SettingsFilePath(); }

QString FileName(const std::string& path) {
  return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

}  // namespace

QString ViewerSettingsFile() { return QFile::decodeName(SettingsFilePath().c_str()); }

ViewerSettings ReadViewerSettings() { return ReadFrom(SettingsFile::Load(SettingsPath())); }

bool WriteViewerSettings(const ViewerSettings& settings) {
  SettingsFile file = SettingsFile::Load(SettingsPath());
  // A file that is ignored (not a regular file) is never written, and the call reports false.
  if (file.GetState() == SettingsFile::State::Ignored) return false;
  // The settings folder is created first, because Save cannot write into a folder that does not
  // exist.
  QDir().mkpath(QFileInfo(ViewerSettingsFile()).path());
  // A null before writes every value, so the file gets a full set of keys.
  WriteInto(file, settings, nullptr);
  // Save returns an error text, which is empty on success.
  return file.Save().empty();
}

ViewerSettings SettingsKeeper::Load() {
  const SettingsFile file = SettingsFile::Load(SettingsPath());
  switch (file.GetState()) {
    case SettingsFile::State::Ignored:
      // Once set, every later Save returns false without loading or writing the file.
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
  before_ = ReadFrom(file);
  return before_;
}

bool SettingsKeeper::Save(const ViewerSettings& settings) {
  if (ignored_) return false;
  // The file is loaded again so that edits made since Load are kept apart from the changed values.
  SettingsFile file = SettingsFile::Load(SettingsPath());
  std::string error;
  if (file.GetState() == SettingsFile::State::Ignored) {
    // It has turned into something that is not a regular file meanwhile.
    ignored_ = true;
    error = "cannot read '" + file.Path() + "': " + file.Problem();
  } else {
    QDir().mkpath(QFileInfo(ViewerSettingsFile()).path());
    const bool notUnderstood = file.GetState() == SettingsFile::State::NotUnderstood;
    // Only values that differ from before_ or that the file lacks are written.
    WriteInto(file, settings, &before_);
    error = file.Save();
    if (error.empty()) {
      // before_ becomes what was just written, so the next Save compares against it.
      before_ = settings;
      if (notUnderstood) {
        notes_ << QStringLiteral("The settings file was not understood: kept as %1")
                      .arg(FileName(file.BadCopyPath()));
      }
      return true;
    }
  }
  // Only the first failure is noted; later failures return false without a note.
  if (!failureSaid_) {
    failureSaid_ = true;
    notes_ << QStringLiteral("Settings not saved: %1").arg(QString::fromLocal8Bit(error.c_str()));
  }
  return false;
}

QString SettingsKeeper::TakeNote() { return notes_.isEmpty() ? QString() : notes_.takeFirst(); }

// Moves `path` to the front and removes any earlier copy, then cuts the list to kRecentFileCount.
// For example, [a, b, c] with b gives [b, a, c], and a new path d gives [d, a, b, c].
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
  std::erase(list, path);
  list.insert(list.begin(), path);
  if (list.size() > kRecentFileCount) list.resize(kRecentFileCount);
  return list;
}
