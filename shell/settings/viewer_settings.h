// The values the viewer remembers from one run to the next, and the settings
// file that holds them: INI text at $XDG_CONFIG_HOME/vorn/vorn-viewer.conf
// (~/.config/vorn/vorn-viewer.conf when that variable is not set). One record
// for the window and the exports alike, without Qt.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cell_drawing.h"
#include "settings_file.h"
#include "settings_values.h"

// The largest zoom remembered; the window takes less when the screen is
// smaller.
inline constexpr int kMaxZoom = 16;

// A record of the remembered values. Its defaults are the viewer's state on a
// first start, so a missing file changes nothing.
struct ViewerSettings {
  // Colours as 0xFFrrggbb.
  Rgb textColor = 0xFFFFFFFF;
  Rgb backgroundColor = 0xFF000000;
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
  std::string font = "pixel";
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
  std::map<std::string, std::string> fileEncodings;

  bool operator==(const ViewerSettings&) const = default;
};

// Every value of `file` that can be read (a colour that is #rrggbb, a tune
// from 1 to 5, a zoom from 1 to kMaxZoom, a font with such a name, a switch
// that is true or false, an absolute path); the defaults for the rest.
ViewerSettings ReadSettingsFrom(const SettingsFile& file);

// Puts the values into the file's text: each one that differs from
// `before`, and each one the file lacks; with no `before`, every one. A
// value left alone keeps its line as the user left it, even one that could
// not be read.
void WriteSettingsInto(SettingsFile& file, const ViewerSettings& settings,
                       const ViewerSettings* before);

// Makes the folder the settings file goes in, with its parents.
void MakeSettingsFolder();

// Reads the settings file (settings_file.h). A missing, unreadable,
// damaged or ignored file, and each value that is missing or not valid (a
// playback speed not offered among them), gives that value's default; every
// other value is read. Never waits on a FIFO or device.
ViewerSettings ReadViewerSettings();

// Writes every value, replacing the file as a whole (lines of other keys
// stay as they are): a crash while writing leaves the previous file. False
// when it could not be written, or when the file is not a regular file
// (which is never written).
bool WriteViewerSettings(const ViewerSettings& settings);

// `list` with `path` put first, any earlier entry of it dropped, cut to
// kRecentFileCount.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
