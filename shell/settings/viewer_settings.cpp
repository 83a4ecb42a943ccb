/*
 * Turns the settings file into a ViewerSettings record and back. ReadSettingsFrom starts from the
 * record's defaults and overwrites a field only where its value in the file reads, using the
 * settings_values readers and a range-checked number reader here. WriteSettingsInto renders each
 * field as text and, given a previous record, only touches keys whose value changed or that the
 * file lacks. ReadViewerSettings and WriteViewerSettings bind these to the file at
 * SettingsFilePath. WithRecentFile keeps the recent list ordered newest first and cut to length.
 */
#include "viewer_settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "playback_clock.h"

namespace {

void ReadColor(const SettingsFile& file, const char* key, Rgb& color) {
  // A colour that does not read leaves `color` as it was; ReadSwitch follows the same rule.
  if (const std::optional<uint32_t> rgb = ColourValue(file, key)) color = *rgb;
}

void ReadSwitch(const SettingsFile& file, const char* key, bool& on) {
  if (const std::optional<bool> value = SwitchValue(file, key)) on = *value;
}

// A whole number from `lowest` to `highest`, in decimal with an optional
// sign; white space around it is allowed.
void ReadNumber(const SettingsFile& file, const char* key, int lowest, int highest, int& number) {
  const std::optional<std::string> value = file.Value(key);
  if (!value) return;
  std::string_view text = *value;
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kSpace);
  // A blank or all-space value leaves `number` unchanged.
  if (first == std::string_view::npos) return;
  // find_last_not_of cannot be npos here, because `first` already found a non-space character.
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (text.starts_with('+')) text.remove_prefix(1);
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // A value outside lowest..highest, or beyond int, leaves `number` as it was: a tune of "6" keeps
  // the default 1.
  if (error == std::errc() && end == text.data() + text.size() && !text.empty() && n >= lowest &&
      n <= highest) {
    number = n;
  }
}

std::string SwitchText(bool on) { return on ? "true" : "false"; }

// "#rrggbb".
std::string ColourText(Rgb rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  // Shifts 20, 16 … 0 take the six low nibbles, so the alpha byte is dropped: 0xFF102030 gives
  // "#102030". Lower-case digits read back because ColourValue takes either case.
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(rgb >> shift) & 0xF];
  return text;
}

}  // namespace

ViewerSettings ReadSettingsFrom(const SettingsFile& file) {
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
  if (std::optional<std::string> font = FontValue(file)) settings.font = std::move(*font);
  ReadSwitch(file, kSauceFontKey, settings.sauceFont);
  ReadNumber(file, kZoomKey, 1, kMaxZoom, settings.zoom);
  // -1 marks "not read", since 0 (Instant) is a valid speed. ReadNumber accepts any non-negative
  // number, and IsPlaybackSpeed decides whether it is one offered.
  int speed = -1;
  ReadNumber(file, kPlaybackSpeedKey, 0, INT_MAX, speed);
  if (speed >= 0 && IsPlaybackSpeed(static_cast<uint32_t>(speed))) settings.playbackSpeed = speed;
  ReadSwitch(file, kSteadyBlinkKey, settings.steadyBlink);
  ReadSwitch(file, kResizableKey, settings.resizable);
  // The entries already come unique and checked; each encoding is stored against its path, not its
  // position.
  for (RecentEntry& entry : RecentEntries(file)) {
    settings.recentFiles.push_back(entry.path);
    if (entry.encoding) settings.fileEncodings[entry.path] = std::move(*entry.encoding);
  }
  return settings;
}

void WriteSettingsInto(SettingsFile& file, const ViewerSettings& settings,
                       const ViewerSettings* before) {
  // A key is set when there is no `before`, when its value changed, or when the file lacks it. An
  // unchanged key keeps its line as the user wrote it, even one that does not read.
  auto put = [&file, before](const char* key, const std::string& value, bool changed) {
    if (before == nullptr || changed || !file.Has(key)) file.Set(key, value);
  };
  put(kTextColorKey, ColourText(settings.textColor),
      before && settings.textColor != before->textColor);
  put(kBackgroundColorKey, ColourText(settings.backgroundColor),
      before && settings.backgroundColor != before->backgroundColor);
  put(kTransparencyKey, SwitchText(settings.transparent),
      before && settings.transparent != before->transparent);
  put(kMusicKey, SwitchText(settings.musicEnabled),
      before && settings.musicEnabled != before->musicEnabled);
  put(kTuneKey, std::to_string(settings.tune), before && settings.tune != before->tune);
  put(kOpenFolderKey, PathValueText(settings.openFolder),
      before && settings.openFolder != before->openFolder);
  put(kWordWrapKey, SwitchText(settings.wordWrap), before && settings.wordWrap != before->wordWrap);
  put(kFontKey, settings.font, before && settings.font != before->font);
  put(kSauceFontKey, SwitchText(settings.sauceFont),
      before && settings.sauceFont != before->sauceFont);
  put(kZoomKey, std::to_string(settings.zoom), before && settings.zoom != before->zoom);
  put(kPlaybackSpeedKey, std::to_string(settings.playbackSpeed),
      before && settings.playbackSpeed != before->playbackSpeed);
  put(kSteadyBlinkKey, SwitchText(settings.steadyBlink),
      before && settings.steadyBlink != before->steadyBlink);
  put(kResizableKey, SwitchText(settings.resizable),
      before && settings.resizable != before->resizable);
  // The recent list is written as one block. All "recentFiles\" keys are removed first so none
  // outlive the new count: shrinking from three entries to two removes recentFiles\3\path and its
  // encoding.
  if (before == nullptr || settings.recentFiles != before->recentFiles ||
      settings.fileEncodings != before->fileEncodings || !file.Has(kRecentSizeKey)) {
    file.RemoveKeysStartingWith("recentFiles\\");
    file.Set(kRecentSizeKey, std::to_string(settings.recentFiles.size()));
    for (size_t i = 0; i < settings.recentFiles.size(); ++i) {
      const std::string& path = settings.recentFiles[i];
      file.Set(RecentPathKey(static_cast<int>(i)), PathValueText(path));
      // Only paths with an entry in fileEncodings get an encoding key; the others are read back
      // without one.
      if (const auto forced = settings.fileEncodings.find(path);
          forced != settings.fileEncodings.end()) {
        file.Set(RecentEncodingKey(static_cast<int>(i)), forced->second);
      }
    }
  }
}

void MakeSettingsFolder() {
  // A folder that cannot be made shows when the file is saved.
  std::error_code ignored;
  // The parent of the settings file path is the folder to make; failure is left for Save to
  // report.
  std::filesystem::create_directories(std::filesystem::path(SettingsFilePath()).parent_path(),
                                      ignored);
}

ViewerSettings ReadViewerSettings() {
  return ReadSettingsFrom(SettingsFile::Load(SettingsFilePath()));
}

bool WriteViewerSettings(const ViewerSettings& settings) {
  SettingsFile file = SettingsFile::Load(SettingsFilePath());
  // A file in the Ignored state is never written over, and no folder is made for it.
  if (file.GetState() == SettingsFile::State::Ignored) return false;
  MakeSettingsFolder();
  // With no `before`, every value is set, while lines of other keys loaded from the file stay in
  // it.
  WriteSettingsInto(file, settings, nullptr);
  // Save reports an error text; an empty text means the file was written.
  return file.Save().empty();
}

std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
  // Any earlier copy is erased so the path appears once: [a, b, c] with b gives [b, a, c], and an
  // eleventh entry falls off the end.
  std::erase(list, path);
  list.insert(list.begin(), path);
  if (list.size() > kRecentFileCount) list.resize(kRecentFileCount);
  return list;
}
