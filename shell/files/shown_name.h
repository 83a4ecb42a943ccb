// A file name as a message, the caption or a menu shows it: one line that
// sends nothing to the terminal and shows every byte that is not text. A name
// is bytes, and any of them but '/' and NUL may be in it; printed raw, an ESC
// or a newline in a name would clear the screen, write the clipboard or split
// the message in two.
#pragma once

#include <string>
#include <string_view>

// `name` with its control characters written as \xHH (C0 bytes, DEL, and
// C1 characters as UTF-8 encodes them, U+0080..U+009F, which some terminals
// take as controls too), and each byte that is not part of valid UTF-8 too;
// the rest as it is. Never used to reach a file.
std::string ShownName(std::string_view name);
