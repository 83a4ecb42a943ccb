// How a file's bytes are to be read: the encoding, a code page's converter,
// and the hook that hears how far decoding has come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum class TextEncoding : uint8_t {
  // UTF-8 or UTF-16 by byte order mark, else UTF-8 if it is valid, else GBK,
  // Big5 or Shift_JIS when the text reads surely as one of them (see
  // cjk_detection.h; only with DecodeOptions::namedCodePage), else CP437
  Auto,
  Cp437,  // one byte one cell
  Utf8,
  Utf16,    // little-endian unless a byte order mark says otherwise
  CodePage  // through DecodeOptions::codePage
};

// Turns a code page's bytes into UTF-16, a slice of the text at a time: it is
// called with the slices in order, `last` set on the final one. A character
// split between two slices comes out whole with the later one; bytes that do
// not decode, and a character cut short at the end, become U+FFFD.
using CodePageConverter =
    std::function<std::u16string(const uint8_t* data, size_t size, bool last)>;

struct DecodeOptions {
  TextEncoding encoding = TextEncoding::Auto;
  // For CodePage: makes a converter for one text.
  std::function<CodePageConverter()> codePage;
  std::string codePageName;
  // For Auto: makes a converter for one text in the code page named as the
  // encoding menu names it ("GBK", "Big5", "Shift_JIS"), or none when that
  // code page cannot be decoded. Without it Auto never picks a code page.
  std::function<CodePageConverter(const char* name)> namedCodePage;
  // Called every few megabytes with how far the decoder has come: `offset`
  // bytes from the start of the data are behind it in the present pass, and
  // no later step of that pass reads them again. The scans that choose the
  // encoding come first (`decoding` false), each from the start, then the
  // decoding itself (`decoding` true). The hook may throw to stop decoding;
  // the exception passes through DecodeNfo.
  std::function<void(size_t offset, bool decoding)> progress;
  // The file's name (a path will do), whose suffix tells an art format that
  // neither its first bytes nor its SAUCE record tell; empty for none.
  std::string fileName;
  // Heard every few hundred thousand characters while a text is read line by
  // line through a decoder (UTF-16, a code page, UTF-8 without ANSI codes):
  // how many lines and cells the text holds so far, counts that only grow. It
  // may throw to stop decoding, as `progress` may: a caller that refuses
  // texts past some size learns it without decoding the rest.
  std::function<void(size_t lines, size_t cells)> counted;
  // How many bytes from an offset on are known to be zeros (a hole of a
  // sparse file), so that the first pass counts them without reading them.
  std::function<size_t(size_t offset)> knownZeros;
};
