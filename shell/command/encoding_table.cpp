/*
 * Lowers a caption into its name and finds a choice by exact comparison with that name, so callers
 * lower their input first.
 */
#include "encoding_table.h"

#include <cctype>

std::string EncodingName(const EncodingChoice& choice) {
  std::string name = choice.caption;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

const EncodingChoice* FindEncoding(std::string_view name) {
  for (const EncodingChoice& choice : kEncodingChoices) {
    if (EncodingName(choice) == name) return &choice;
  }
  return nullptr;
}
