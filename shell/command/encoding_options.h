// The choices of the encoding table (encoding_table.h) as the decoder reads
// them: a code page through ICU's converter (text_stream.h).
#pragma once

#include <string>

#include "decode_options.h"
#include "encoding_table.h"

// False for a code page this system's ICU cannot convert.
bool IsAvailable(const EncodingChoice& choice);
// The names of the available choices, in the table's order, joined by ", ".
std::string AvailableEncodingNames();
// How DecodeNfo reads a file in this encoding; a code page's undecodable
// bytes become U+FFFD. Auto may find GBK, Big5 or Shift_JIS.
DecodeOptions DecodeOptionsFor(const EncodingChoice& choice);
