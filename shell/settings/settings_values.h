// The remembered values' keys in the settings file, where the file is, and
// the rules by which a value is read (whatever cannot be read gives the
// value's default): shared by the window's settings and the exports, which
// read them without Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk_path.h"
#include "settings_file.h"

// Keys of the settings file.
inline constexpr char kTextColorKey[] = "textColor";
inline constexpr char kBackgroundColorKey[] = "backgroundColor";
inline constexpr char kTransparencyKey[] = "transparency";
inline constexpr char kMusicKey[] = "music";
inline constexpr char kTuneKey[] = "tune";
inline constexpr char kOpenFolderKey[] = "openFolder";
inline constexpr char kWordWrapKey[] = "wordWrap";
inline constexpr char kFontKey[] = "font";
inline constexpr char kSauceFontKey[] = "sauceFont";
inline constexpr char kResizableKey[] = "resizableWindow";
inline constexpr char kZoomKey[] = "zoom";
// Options > Playback speed in bits a second, 0 for Instant.
inline constexpr char kPlaybackSpeedKey[] = "playbackSpeed";
// Options > Steady Blink: blinking cells drawn steadily.
inline constexpr char kSteadyBlinkKey[] = "steadyBlink";
inline constexpr char kRecentSizeKey[] = "recentFiles\\size";
// Recent file `index` (from 0), and the encoding forced for it.
std::string RecentPathKey(int index);
std::string RecentEncodingKey(int index);

// How many files File > Recent Files lists.
inline constexpr int kRecentFileCount = 10;

// $XDG_CONFIG_HOME/vorn/vorn-viewer.conf, or ~/.config/vorn/vorn-viewer.conf
// when that variable is not set, empty or not an absolute path.
std::string SettingsFilePath();

// A colour written "#rrggbb", as 0xFFrrggbb.
std::optional<uint32_t> ColourValue(const SettingsFile& file, const char* key);
// "true" or "false", in any case.
std::optional<bool> SwitchValue(const SettingsFile& file, const char* key);
// A cell font's name (see CellFontName).
std::optional<std::string> FontValue(const SettingsFile& file);
// An absolute path, cleaned of "." and ".." parts and doubled slashes. A path
// is bytes: one that is not UTF-8 is written "bytes:" followed by the path
// with "%" and each byte outside valid UTF-8 written %HH (PathValueText), and
// reads back to the same bytes.
std::optional<std::string> AbsolutePathValue(const SettingsFile& file, const std::string& key);
// `path` as a settings value: itself when it is UTF-8, else the escaped form.
std::string PathValueText(const std::string& path);

// The recent files, newest first: absolute paths, each once, with the
// encoding forced for it (a name of letters, digits and . _ - :) if any.
// Only the first kRecentFileCount entries are looked at, whatever size the
// file claims.
struct RecentEntry {
  std::string path;
  std::optional<std::string> encoding;
};
std::vector<RecentEntry> RecentEntries(const SettingsFile& file);
