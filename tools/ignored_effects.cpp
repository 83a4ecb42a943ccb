/*
 * Walks the patterns that the song's order list reaches and sets a bit for each effect the player
 * leaves unplayed, then turns those bits into one warning line. Played decides each cell. The
 * bitset holds 36 effect bits followed by 16 bits for E sub-commands, which are named in E's
 * place. Speed, global-volume and flow effects each add a note on how the render differs.
 */
#include "ignored_effects.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t EffectPositionJump = 0x0B;
constexpr uint8_t EffectPatternBreak = 0x0D;
constexpr uint8_t EffectExtended = 0x0E;
constexpr uint8_t EffectSpeedTempo = 0x0F;
constexpr uint8_t EffectGlobalVolume = 0x10;       // G
constexpr uint8_t EffectGlobalVolumeSlide = 0x11;  // H
constexpr uint8_t ExtendedPatternLoop = 0x6;
constexpr uint8_t ExtendedPatternDelay = 0xE;
constexpr uint8_t ExtendedFineVolumeDown = 0xB;
// Cells with an effect number of 36 or more are skipped, so every bit index stays below 52.
constexpr int EffectNumbers = 36;  // 0..9, then A..Z

// What is seen is kept as one bit per effect number, then one per E
// sub-command.
constexpr int ExtendedBase = EffectNumbers;

// F below 0x20 sets the speed, otherwise the tempo. With defaults of speed 6 and bpm 125, F06 and
// F7D count as played and F07 does not.
bool Played(const Note& cell, const Song& song) {
  switch (cell.effect) {
    case 0x00:  // arpeggio (000 is no effect at all)
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x08:
    case 0x0A:
    case 0x14:  // K, key off
      return true;
    case EffectExtended:
      // Of the E sub-commands, only EBx (fine volume down) is played; the rest are recorded by
      // their high nibble.
      return cell.parameter >> 4 == ExtendedFineVolumeDown;
    case EffectSpeedTempo:
      // Setting what the song starts with loses nothing.
      return cell.parameter < 0x20 ? cell.parameter == song.defaultSpeed
                                   : cell.parameter == song.defaultBpm;
    default:
      return false;
  }
}

// 0 to 9 give digits and 10 upward give letters, e.g. 16 gives 'G' and 20 gives 'K'.
char EffectLetter(int effect) {
  return static_cast<char>(effect < 10 ? '0' + effect : 'A' + effect - 10);
}

// Only the final join uses last: {"a","b","c"} with " and " gives "a, b and c".
std::string Join(const std::vector<std::string>& parts, const char* last) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? last : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

std::string IgnoredEffectsWarning(const Song& song) {
  std::bitset<EffectNumbers + 16> seen;
  // Marks each pattern once, however often the order list repeats it.
  std::vector<bool> scanned(static_cast<size_t>(song.patternCount > 0 ? song.patternCount : 0));
  for (int32_t order = 0; order < song.songLength && order < 256; ++order) {
    const int32_t index = song.orderTable[order];
    if (index >= song.patternCount || scanned[static_cast<size_t>(index)]) continue;
    scanned[static_cast<size_t>(index)] = true;
    const Pattern& pattern = song.patterns[index];
    if (pattern.notes == nullptr) continue;
    // The row-by-channel product is taken in 64 bits.
    const int64_t cells = int64_t{pattern.rowCount} * song.channelCount;
    for (int64_t i = 0; i < cells; ++i) {
      const Note& cell = pattern.notes[i];
      if (Played(cell, song) || cell.effect >= EffectNumbers) continue;
      // E61 sets bit 36 + 6 = 42.
      seen.set(cell.effect == EffectExtended ? ExtendedBase + (cell.parameter >> 4) : cell.effect);
    }
  }
  if (seen.none()) return "";

  std::vector<std::string> names;
  // Names come out in effect-number order, for example "1, 5, 9, E1x, E6x, F (speed/tempo), G".
  for (int effect = 0; effect < EffectNumbers; ++effect) {
    if (effect == EffectExtended) {
      for (int x = 0; x < 16; ++x) {
        if (seen[ExtendedBase + x]) names.push_back(std::string("E") + EffectLetter(x) + "x");
      }
    } else if (seen[effect]) {
      names.push_back(effect == EffectSpeedTempo ? "F (speed/tempo)"
                                                 : std::string(1, EffectLetter(effect)));
    }
  }

  // What the render does instead, for the effects that shape the whole song.
  const bool speed = seen[EffectSpeedTempo];
  const bool globalVolume = seen[EffectGlobalVolume] || seen[EffectGlobalVolumeSlide];
  std::vector<std::string> consequences;
  if (speed && globalVolume) {
    consequences.push_back("keeps the first speed, tempo and global volume");
  } else if (speed) {
    consequences.push_back("keeps the first speed and tempo");
  } else if (globalVolume) {
    consequences.push_back("keeps the first global volume");
  }
  if (seen[EffectPositionJump] || seen[EffectPatternBreak] ||
      seen[ExtendedBase + ExtendedPatternLoop] || seen[ExtendedBase + ExtendedPatternDelay]) {
    consequences.push_back("plays the order list straight through");
  }
  std::string warning = Join(names, ", ") + ": not played";
  if (!consequences.empty()) warning += "; the render " + Join(consequences, " and ");
  // vorn-render is the renderer of the viewer's own player; the viewer plays
  // users' modules through libopenmpt, every effect included.
  return warning + " (vorn-viewer plays such modules in full)";
}
