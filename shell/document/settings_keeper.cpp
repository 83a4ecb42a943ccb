/*
 * Implements SettingsKeeper over SettingsFile. Load reads the file once, queues a note for a file
 * that is ignored or not understood, and remembers the values read in before_. Each Save loads the
 * file again, writes only what differs from before_ (or what the file lacks), and then makes the
 * written record the new before_. Notes wait in a queue until TakeNote hands them out one at a
 * time.
 */
#include "settings_keeper.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Notes name only the last path component, which keeps the status line short; decodeName turns the
// path's bytes into text.
QString FileName(const std::string& path) {
  return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

}  // namespace

QString ViewerSettingsFile() { return QFile::decodeName(SettingsFilePath().c_str()); }

std::map<std::string, QString> QtEncodings(const std::map<std::string, std::string>& encodings) {
  std::map<std::string, QString> converted;
  for (const auto& [path, name] : encodings) converted[path] = QString::fromStdString(name);
  return converted;
}

ViewerSettings SettingsKeeper::Load() {
  const SettingsFile file = SettingsFile::Load(SettingsFilePath());
  switch (file.GetState()) {
    case SettingsFile::State::Ignored:
      // Once set, every later Save returns false at once, so an ignored file is never written
      // during this run.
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
  before_ = ReadSettingsFrom(file);
  return before_;
}

bool SettingsKeeper::Save(const ViewerSettings& settings) {
  if (ignored_) return false;
  // The file is read again at each save, so lines the user edited since the last save survive and
  // only changed values are written over them.
  SettingsFile file = SettingsFile::Load(SettingsFilePath());
  std::string error;
  if (file.GetState() == SettingsFile::State::Ignored) {
    // It has turned into something that is not a regular file meanwhile.
    ignored_ = true;
    error = "cannot read '" + file.Path() + "': " + file.Problem();
  } else {
    MakeSettingsFolder();
    const bool notUnderstood = file.GetState() == SettingsFile::State::NotUnderstood;
    // Passing before_ limits the write to values changed since the last load or save.
    WriteSettingsInto(file, settings, &before_);
    error = file.Save();
    if (error.empty()) {
      before_ = settings;
      if (notUnderstood) {
        notes_ << QStringLiteral("The settings file was not understood: kept as %1")
                      .arg(FileName(file.BadCopyPath()));
      }
      return true;
    }
  }
  // Only the first failure becomes a note; later failures just return false, so repeated saves do
  // not fill the status line.
  if (!failureSaid_) {
    failureSaid_ = true;
    notes_ << QStringLiteral("Settings not saved: %1").arg(QString::fromLocal8Bit(error.c_str()));
  }
  return false;
}

QString SettingsKeeper::TakeNote() { return notes_.isEmpty() ? QString() : notes_.takeFirst(); }
