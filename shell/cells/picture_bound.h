// Telling, before a file is decoded, that the picture of its whole text would
// be refused as too large (see kMaxPictureSide and kMaxPictureBytes), so that
// an export of a huge file is not decoded in full only to be refused. One
// count of the bytes (the census the decoder takes first) bounds the lines
// and cells the decoded text can have, and so the picture's least size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "decode_options.h"
#include "text_picture.h"

// Why the picture of the file bytes [data, data + size), read as `options`
// say and laid out and drawn as `shape` says, is too large to be drawn;
// an empty string when it may fit. Also empty when the count cannot tell: for
// ANSI art (cursor moves place its cells), UTF-16 and code pages (converters
// make their line ends and characters). `scanned` hears every few megabytes
// how many bytes from `data` the count has passed.
// Why the picture in `shape` of a text that holds at least `lines` lines and
// `cells` cells is too large, as far as those counts tell; an empty string
// when it may fit. For a text counted while it is decoded (see
// DecodeOptions::counted), where the bytes alone cannot tell.
std::string PictureTooLargeForCount(uint64_t lines, uint64_t cells, const PictureShape& shape);

std::string PictureTooLargeBeforeDecoding(const uint8_t* data, size_t size,
                                          const DecodeOptions& options, const PictureShape& shape,
                                          const std::function<void(size_t offset)>& scanned = {});
