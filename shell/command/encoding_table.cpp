#include "encoding_table.h"

#include <cctype>

std::string EncodingNameOf(const EncodingChoice& choice) {
  std::string name = choice.caption;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

const EncodingChoice* FindEncodingNamed(std::string_view name, EncodingAvailable available) {
  for (const EncodingChoice& choice : kEncodingChoices) {
    if (EncodingNameOf(choice) == name && (available == nullptr || available(choice))) {
      return &choice;
    }
  }
  return nullptr;
}
