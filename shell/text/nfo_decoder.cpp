#include "nfo_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ansi_decoder.h"
#include "ansi_screen.h"
#include "art_formats.h"
#include "byte_census.h"
#include "byte_order_mark.h"
#include "cell_store.h"
#include "cjk_detection.h"
#include "cp437.h"
#include "huge_pages.h"
#include "text_stream.h"

namespace {

// How many bytes pass between two reports to DecodeOptions::progress.
constexpr size_t kProgressStep = size_t{4} << 20;

// Reports to DecodeOptions::progress, as offsets from the first byte of the
// file; does nothing without a hook.
class Progress {
 public:
  Progress(const DecodeOptions& options, const uint8_t* base)
      : hook_(options.progress ? &options.progress : nullptr), base_(base) {}
  void Report(const uint8_t* at, bool decoding) const {
    if (hook_ != nullptr) (*hook_)(static_cast<size_t>(at - base_), decoding);
  }

 private:
  const std::function<void(size_t, bool)>* hook_;
  const uint8_t* base_;
};

// The reports of one pass over the bytes: one where the pass starts, then one
// each time it has moved kProgressStep bytes or more past the last. Where the
// next one falls is kept as an address, compared as a number: it may lie past
// the end of the bytes.
class ProgressSteps {
 public:
  ProgressSteps(const Progress& progress, const uint8_t* from, bool decoding)
      : progress_(progress), next_(Address(from)), decoding_(decoding) {}
  // The pass is at `at`: reports it when it has reached the next step.
  void Reach(const uint8_t* at) {
    if (Address(at) < next_) return;
    progress_.Report(at, decoding_);
    next_ = Address(at) + kProgressStep;
  }
  // How many bytes from `at` (reached already) to the next step.
  size_t Left(const uint8_t* at) const { return next_ - Address(at); }

 private:
  static uintptr_t Address(const uint8_t* at) { return reinterpret_cast<uintptr_t>(at); }

  const Progress& progress_;
  uintptr_t next_;
  bool decoding_;
};

// How many characters pass between two calls to DecodeOptions::counted.
constexpr size_t kCountStep = size_t{1} << 18;

// A source that reports how far it has read every kProgressStep bytes, and
// calls `counted` every kCountStep characters: a converter gives its
// characters a slice of bytes at a time, so its place in the bytes runs
// ahead of the characters counted.
template <class Source>
struct ReportingSource {
  ReportingSource(Source plain, const Progress& progress, std::function<void()> count)
      : source(std::move(plain)), steps(progress, source.at, true), counted(std::move(count)) {}
  bool Next(uint32_t& value) {
    steps.Reach(source.at);
    if (counted && --untilCount == 0) {
      untilCount = kCountStep;
      counted();
    }
    return source.Next(value);
  }

  Source source;
  ProgressSteps steps;
  std::function<void()> counted;
  size_t untilCount = kCountStep;
};

// Code page 437 without ANSI codes, the common case, a run of plain bytes at
// a time. `census` is that of the bytes.
void DecodeCp437Lines(const uint8_t* data, size_t size, const ByteCensus& census,
                      const Progress& progress, NfoText& text) {
  // Room for a line start at every CR and LF: growing the starts as they come
  // would copy them over and over, and hold two copies at the peak. Room
  // reserved for CR LF's second byte is never touched, so it takes no memory.
  text.lineStarts.reserve(census.carriageReturns + census.lineFeeds + 2);
  text.lineStarts.clear();
  text.lineStarts.push_back(0);
  // Every byte but CR and LF is one cell, and a tab at most kTabWidth: room
  // for the most the text can need, so the cells are never moved, and exactly
  // what it needs when it holds no tabs.
  const size_t most =
      size - census.carriageReturns - census.lineFeeds + census.tabs * (kTabWidth - 1);
  ReserveHugePages(text.cells, most);
  text.cells.resize(most);
  size_t out = 0;
  size_t lineStart = 0;
  size_t i = 0;
  ProgressSteps steps(progress, data, true);
  while (i < size) {
    steps.Reach(data + i);
    // Copy the plain bytes up to the next line end or tab, or to the next
    // report, in one go.
    const size_t limit = i + std::min(size - i, steps.Left(data + i));
    const size_t end = static_cast<size_t>(FindLineBreakOrTab(data + i, data + limit) - data);
    if (end > i) {
      std::memcpy(text.cells.data() + out, data + i, end - i);
      out += end - i;
      i = end;
      if (i == limit) continue;
    }
    const uint8_t byte = data[i++];
    if (byte == '\t') {
      const size_t spaces = kTabWidth - (out - lineStart) % kTabWidth;
      std::memset(text.cells.data() + out, ' ', spaces);
      out += spaces;
      continue;
    }
    // A line end: CR LF and CR CR LF count once.
    if (byte == '\r' && i < size && data[i] == '\n') {
      ++i;
    } else if (byte == '\r' && i + 1 < size && data[i] == '\r' && data[i + 1] == '\n') {
      i += 2;
    }
    text.lineStarts.push_back(out);
    lineStart = out;
  }
  text.cells.resize(out);
  text.lineStarts.push_back(out);
}

// Lines of cells from any decoded stream.
class LineSink {
 public:
  LineSink(NfoText& text, size_t expected) : text_(text), store_(text, expected) {
    text_.lineStarts.clear();
    text_.lineStarts.push_back(0);
  }

  void Put(uint32_t value) {
    if (value == '\t') {
      const size_t spaces = kTabWidth - (store_.Size() - text_.lineStarts.back()) % kTabWidth;
      for (size_t i = 0; i < spaces; ++i) store_.Append(' ');
      return;
    }
    store_.Append(StreamValueCell(value));
    if (value & kWideMark) store_.Append(kWideTail);
  }
  void LineEnd() { text_.lineStarts.push_back(store_.Size()); }
  void Finish() { text_.lineStarts.push_back(store_.Size()); }

 private:
  NfoText& text_;
  CellStore store_;
};

// `expected` is about how many cells the plain text will have.
// `counted`, when set, hears the lines and cells so far at each report.
template <class Source>
void DecodeStream(Source plain, const Progress& progress, size_t expected,
                  const std::function<void(size_t, size_t)>& counted, NfoText& text) {
  std::function<void()> stepped;
  if (counted) stepped = [&] { counted(text.lineStarts.size(), text.CellCount()); };
  ReportingSource<Source> source(std::move(plain), progress, std::move(stepped));
  LineSink lines(text, expected);
  Drive(source, lines);
  lines.Finish();
}

// ANSI art in [data, end): fed to its decoder a slice at a time, the one
// path for a whole file and for bytes that come a piece at a time.
void DecodeAnsi(const uint8_t* data, const uint8_t* end, AnsiBytes bytes, CodePageConverter convert,
                const Progress& progress, const AnsiLayout& layout, size_t expected,
                NfoText& text) {
  AnsiLayout drawn = layout;
  drawn.holdWrap = HoldsWrapBack(data, static_cast<size_t>(end - data), bytes, layout, text.sauce);
  AnsiDecoder decoder(text, drawn, expected, bytes, std::move(convert));
  ProgressSteps steps(progress, data, true);
  for (const uint8_t* at = data; at != end && !decoder.Ended();) {
    steps.Reach(at);
    const size_t slice = std::min(static_cast<size_t>(end - at), kCodePageSlice);
    decoder.Feed(at, slice);
    at += slice;
  }
  decoder.Finish();
}

bool HasAnsiUnits(const uint8_t* data, size_t size, bool bigEndian, const Progress& progress) {
  const size_t high = bigEndian ? 0 : 1;
  ProgressSteps steps(progress, data, false);
  for (size_t i = 0; i + 4 <= size; i += 2) {
    steps.Reach(data + i);
    if (data[i + 1 - high] == 0x1B && data[i + high] == 0 &&
        (data[i + 3 - high] == '[' || data[i + 3 - high] == ']') && data[i + 2 + high] == 0) {
      return true;
    }
  }
  return false;
}

// True when the text from `firstHigh`, its first byte beyond ASCII, to `end`
// is well-formed UTF-8 (and there is such a byte).
bool LooksLikeUtf8(const uint8_t* firstHigh, const uint8_t* end, const Progress& progress) {
  // Only its characters are read, not their values: no table for them.
  Utf8Source source{firstHigh, end, nullptr};
  ProgressSteps steps(progress, firstHigh, false);
  while (source.at != source.end) {
    steps.Reach(source.at);
    if (*source.at < 0x80) {
      ++source.at;
      continue;
    }
    const uint8_t* before = source.at;
    source.NextCharacter();
    if (source.at - before == 1) return false;
  }
  return firstHigh != end;
}

}  // namespace

void DecodeTextOrAnsi(const uint8_t* data, size_t size, const DecodeOptions& options,
                      NfoText& text) {
  const Progress progress(options, data);
  const uint8_t* const fileStart = data;
  const uint8_t* end = data + size;
  const AnsiLayout layout = AnsiLayoutOf(text.sauce);

  const TextStart start = ReadTextStart(data, size, options.encoding);
  TextEncoding encoding = start.encoding;
  const bool bigEndian = start.bigEndian;
  const bool byteOrderMark = start.markLength > 0;
  data += start.markLength;
  if (encoding == TextEncoding::CodePage && !options.codePage) encoding = TextEncoding::Cp437;
  if (encoding == TextEncoding::Utf16) {
    text.encodingName = bigEndian ? "UTF-16 BE" : "UTF-16 LE";
    const size_t textSize = static_cast<size_t>(end - data);
    text.ansi = HasAnsiUnits(data, textSize, bigEndian, progress);
    if (text.ansi) {
      DecodeAnsi(data, end, bigEndian ? AnsiBytes::Utf16Be : AnsiBytes::Utf16Le, {}, progress,
                 layout, textSize / 2 + 1, text);
    } else {
      DecodeStream(Utf16Source{data, end, bigEndian}, progress, textSize / 2 + 1, options.counted,
                   text);
    }
    return;
  }

  // Every other encoding keeps ASCII's bytes as they are: one pass finds the
  // end-of-file mark, the ANSI codes and the counts the decoding needs.
  KnownZeros zeros;
  if (options.knownZeros) {
    zeros = [&](size_t offset) {
      return options.knownZeros(offset + static_cast<size_t>(data - fileStart));
    };
  }
  const ByteCensus census = TakeByteCensus(
      data, static_cast<size_t>(end - data),
      [&](size_t offset) { progress.Report(data + offset, false); }, zeros);
  end = census.end;
  text.ansi = census.escapeBracket;
  const size_t textSize = static_cast<size_t>(end - data);
  CodePageConverter converter;
  std::string codePageName = options.codePageName;
  if (encoding == TextEncoding::Auto) {
    encoding =
        LooksLikeUtf8(census.firstHigh, end, progress) ? TextEncoding::Utf8 : TextEncoding::Cp437;
    // ANSI art is drawn for code page 437, whatever its bytes look like.
    if (encoding == TextEncoding::Cp437 && census.firstHigh != end && !text.ansi &&
        options.namedCodePage) {
      if (const char* name = CjkCodePageName(DetectCjkCodePage(data, textSize))) {
        converter = options.namedCodePage(name);
        if (converter) {
          encoding = TextEncoding::CodePage;
          codePageName = name;
        }
      }
    }
  } else if (encoding == TextEncoding::CodePage) {
    converter = options.codePage();
  }
  switch (encoding) {
    case TextEncoding::Utf8:
      text.encodingName = byteOrderMark ? "UTF-8 with BOM" : "UTF-8";
      if (text.ansi) {
        DecodeAnsi(data, end, AnsiBytes::Utf8, {}, progress, layout, census.leadBytes, text);
      } else {
        DecodeStream(Utf8Source{data, end}, progress, census.leadBytes, options.counted, text);
      }
      break;
    case TextEncoding::CodePage:
      text.encodingName = codePageName;
      if (text.ansi) {
        DecodeAnsi(data, end, AnsiBytes::CodePage, std::move(converter), progress, layout, textSize,
                   text);
      } else {
        DecodeStream(CodePageSource(data, end, std::move(converter)), progress, textSize,
                     options.counted, text);
      }
      break;
    default:
      if (text.ansi) {
        DecodeAnsi(data, end, AnsiBytes::Cp437, {}, progress, layout, textSize, text);
      } else {
        DecodeCp437Lines(data, textSize, census, progress, text);
      }
      break;
  }
}

NfoText DecodeNfo(const uint8_t* data, size_t size, const DecodeOptions& options) {
  return DecodeArt(ArtFormats(), data, size, options);
}

NfoText DecodeNfo(std::string_view bytes, const DecodeOptions& options) {
  return DecodeNfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options);
}
