// Text of our own in a legacy code page, for the fixtures of the code page
// detection: written in UTF-8, encoded by ICU.
#pragma once

#include <string>
#include <string_view>

// `utf8` in `codePage` as ICU names it ("GBK", "Big5", "Shift_JIS", ...).
// Throws std::runtime_error when ICU cannot encode it.
std::string EncodedWithIcu(const char* codePage, std::string_view utf8);
