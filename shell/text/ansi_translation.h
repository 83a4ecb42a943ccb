// The art formats that are text with codes of their own (PCBoard, Avatar)
// are read by turning their codes into ANSI escape codes and drawing the
// result on the ANSI screen, as their own viewers did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "decode_options.h"
#include "nfo_text.h"

// The escape code that sets the colours of a PC text-mode attribute: ink in
// the low nibble (bit 3 bold), paper in the high one (bit 7 blink, or the
// bright paper with iCE colours).
std::string AttributeCode(uint8_t attribute);

// Draws `ansi`, translated from the `size` bytes of a file at `data`, on the
// ANSI screen as code page 437 into `text` (which holds the file's SAUCE
// record). Progress is reported as offsets into the file.
void DecodeTranslated(const std::string& ansi, const uint8_t* data, size_t size,
                      const DecodeOptions& options, NfoText& text);
