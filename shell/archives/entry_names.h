// An entry's path as stored in the archive is bytes of any kind: it may climb
// out of a folder (`../`), start at the root, hold control characters (an
// escape sequence that rewrites the terminal) or bytes that are not UTF-8.
// These give the two forms the viewer uses instead: one to show, and one
// relative path safe to append to an export folder.
#pragma once

#include <string>
#include <string_view>

// The path as shown: ShownName() of it, the one rule for every name shown
// (control characters and bytes that are not valid UTF-8 written as \xhh).
std::string DisplayName(std::string_view pathBytes);

// A relative path that stays inside any folder it is appended to: `/` and `\`
// both separate, empty, `.` and `..` parts and a leading drive (`C:`) are
// dropped, each part has its control characters and invalid bytes written as
// %NN, and is cut to at most 200 bytes at a character boundary. Empty when
// nothing is left (the caller names such an entry itself).
std::string SafeRelativePath(std::string_view pathBytes);
