// The values the viewer remembers from one run to the next, and the settings
// file that holds them: INI text at $XDG_CONFIG_HOME/vorn/vorn-viewer.conf
// (~/.config/vorn/vorn-viewer.conf when that variable is not set).
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "settings_values.h"

// The largest zoom remembered; the window takes less when the screen is
// smaller.
inline constexpr int kMaxZoom = 16;

// A record of the remembered values. Its defaults are the viewer's state on a
// first start, so a missing file changes nothing.
struct ViewerSettings {
  QColor textColor{Qt::white};
  QColor backgroundColor{Qt::black};
  bool transparent = false;
  // Music > Enabled, and the tune (1 to 5) last started.
  bool musicEnabled = true;
  int tune = 1;
  // The folder the Open dialog starts in while it holds no file yet (bytes);
  // empty for the dialog's own choice.
  std::string openFolder;
  bool wordWrap = true;
  // The cell font ("pixel", "vga" or "vga9", see CellFontName), whether an
  // ANSI file's SAUCE record may choose the font, and the zoom (1 to
  // kMaxZoom screen pixels a font pixel, before the screen's own scale).
  QString font = "pixel";
  bool sauceFont = true;
  int zoom = 1;
  // Options > Resizable Window: the window may be resized and maximised.
  bool resizable = false;
  // Options > Playback speed: bits a second (one of kPlaybackSpeeds), 0 for
  // Instant.
  int playbackSpeed = 0;
  // Options > Steady Blink: blinking cells are drawn steadily.
  bool steadyBlink = false;
  // Absolute paths as bytes (the files' identities, see source_name.h),
  // newest first, at most kRecentFileCount.
  std::vector<std::string> recentFiles;
  // The encoding forced for a recent file (see EncodingName), kept with its
  // entry; a file without one is read with Auto.
  std::map<std::string, QString> fileEncodings;

  bool operator==(const ViewerSettings&) const = default;
};

// Where the settings file is, by the environment as it is now.
QString ViewerSettingsFile();

// Reads the settings file (settings_file.h). A missing, unreadable,
// damaged or ignored file, and each value that is missing or not valid (a
// colour that is not #rrggbb, a tune outside 1 to 5, a playback speed not
// offered, a zoom outside 1 to
// kMaxZoom, a font with no such name, a switch that is neither true nor
// false, a relative path), gives that value's default; every other value is
// read. Never waits on a FIFO or device.
ViewerSettings ReadViewerSettings();

// Writes every value, replacing the file as a whole (lines of other keys
// stay as they are): a crash while writing leaves the previous file. False
// when it could not be written, or when the file is not a regular file
// (which is never written).
bool WriteViewerSettings(const ViewerSettings& settings);

// The settings file as one window keeps it through a run: read at the
// start, then written at every change with only the values that changed
// (and those the file lacks), so that a value that could not be read keeps
// its line until the user sets it. What went wrong with the file is said
// once each, through TakeNote: a file ignored because it is not a regular
// file (never written then), one not understood at all (kept as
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

// `list` with `path` put first, any earlier entry of it dropped, cut to
// kRecentFileCount.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
