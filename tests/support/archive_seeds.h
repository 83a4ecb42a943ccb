// Small packs of our own, one for each way the archive reader is taken:
// every format, a pack inside a pack, path tricks, an encrypted entry, a
// small bomb, and packs cut short or damaged. The fuzz target's seeds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::vector<uint8_t>>> ArchiveSeeds();
