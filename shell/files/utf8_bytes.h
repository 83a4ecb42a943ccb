// Names are bytes: where they are UTF-8 and where they are not.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the valid UTF-8 sequence `text` starts with (no overlong
// forms, no surrogates, nothing past U+10FFFF); 0 when it starts with none.
// `text` is not empty.
size_t Utf8Length(std::string_view text);
