// The settings file as the window keeps it through a run (viewer_settings.h
// holds the record), and the record's values as the window's Qt types.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

#include "viewer_settings.h"

// Where the settings file is, by the environment as it is now.
QString ViewerSettingsFile();

// A remembered colour as Qt's, and back (0xFFrrggbb).
inline QColor ColorOf(Rgb rgb) { return QColor::fromRgb(rgb); }
inline Rgb RgbOf(const QColor& color) { return color.rgb(); }

// The forced encodings as ShownFile keeps them.
std::map<std::string, QString> QtEncodings(const std::map<std::string, std::string>& encodings);

// Read at the start, then written at every change with only the values that
// changed (and those the file lacks), so that a value that could not be read
// keeps its line until the user sets it. What went wrong with the file is
// said once each, through TakeNote: a file ignored because it is not a
// regular file (never written then), one not understood at all (kept as
// vorn-viewer.conf.bad at the first write), and a first failure to save.
class SettingsKeeper {
 public:
  ViewerSettings Load();
  // False when the file was not written.
  bool Save(const ViewerSettings& settings);
  // The next note for the status line, or an empty string.
  QString TakeNote();

 private:
  ViewerSettings before_;  // as read, then as last written
  bool ignored_ = false;
  bool failureSaid_ = false;
  QStringList notes_;
};
