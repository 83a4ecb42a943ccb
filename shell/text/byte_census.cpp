/*
 * Counts a file's bytes in one pass up to its first 0x1A. TakeByteCensus walks the file in 4 MiB
 * slices and skips runs that `zeros` reports without reading them. It hands each slice to
 * CountBytes and reports progress after each slice or skipped run. CountBytes tests 16 bytes at a
 * time with SSE2 where available and sends any block that needs a closer look to CountEachByte.
 * The census and a shared continuation count collect the results, and leadBytes is derived from
 * them at the end.
 */
#include "byte_census.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// This is both the largest slice counted in one go and the spacing of the progress reports.
constexpr size_t kReportStep = size_t{4} << 20;

// Bytes that are not counted as they come: a 0x1A ends the text.
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kEscape = 0x1B;

constexpr bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Counts [from, to) one byte at a time into `census`, `continuations` and
// stops at a 0x1A; `limit` is where the bytes end. Gives where it stopped.
const uint8_t* CountEachByte(const uint8_t* from, const uint8_t* to, const uint8_t* limit,
                             ByteCensus& census, size_t& continuations) {
  for (const uint8_t* at = from; at < to; ++at) {
    const uint8_t byte = *at;
    if (byte == kEndOfFile) return at;
    census.carriageReturns += byte == '\r';
    census.lineFeeds += byte == '\n';
    census.tabs += byte == '\t';
    continuations += IsContinuation(byte);
    if (byte >= 0x80 && census.firstHigh == nullptr) census.firstHigh = at;
    // The check against `limit` rather than `to` lets an ESC at the end of a slice see the next
    // slice's first byte.
    if (byte == kEscape && at + 1 < limit && (at[1] == '[' || at[1] == ']')) {
      census.escapeBracket = true;
    }
  }
  return to;
}

#if defined(__SSE2__)

// Byte counters, 16 lanes each, added up before they can overflow.
struct LaneCounts {
  __m128i carriageReturns = _mm_setzero_si128();
  __m128i lineFeeds = _mm_setzero_si128();
  __m128i tabs = _mm_setzero_si128();
  __m128i continuations = _mm_setzero_si128();
  int steps = 0;

  static size_t Sum(__m128i lanes) {
    // Summing absolute differences against zero adds each 8-byte half into a 64-bit value, and the
    // two halves are then added together.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  void Flush(ByteCensus& census, size_t& continuationCount) {
    census.carriageReturns += Sum(carriageReturns);
    census.lineFeeds += Sum(lineFeeds);
    census.tabs += Sum(tabs);
    continuationCount += Sum(continuations);
    *this = LaneCounts{};
  }
};

// Counts [from, to) sixteen bytes at a time; a block that holds a 0x1A, or a
// byte the census still looks out for (the first high byte, the first ESC
// while no "ESC [" is found), goes through CountEachByte.
const uint8_t* CountBytes(const uint8_t* from, const uint8_t* to, const uint8_t* limit,
                          ByteCensus& census, size_t& continuations) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i endOfFile = _mm_set1_epi8(kEndOfFile);
  const __m128i escape = _mm_set1_epi8(kEscape);
  const __m128i topTwo = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
  LaneCounts counts;
  const uint8_t* at = from;
  for (; to - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Bit i of each mask is set when byte i matches; `_mm_movemask_epi8(bytes)` takes the top
    // bits, which marks bytes of 0x80 and above.
    int unusual = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, endOfFile));
    // Once both the first high byte and an ESC bracket are found, only 0x1A sends a block to the
    // slow path, so high-byte text stays vectorized.
    if (!census.escapeBracket) unusual |= _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, escape));
    if (census.firstHigh == nullptr) unusual |= _mm_movemask_epi8(bytes);
    if (unusual != 0) {
      // The slow path counts this whole block itself and the lane counters skip it, so no byte is
      // counted twice.
      const uint8_t* stop = CountEachByte(at, at + 16, limit, census, continuations);
      if (stop < at + 16) {
        // The lanes are flushed before the early return so that the bytes before the 0x1A keep
        // their counts.
        counts.Flush(census, continuations);
        return stop;
      }
      // `at` still moves on by 16 here, through the loop's step.
      continue;
    }
    // A comparison gives -1 in each lane that matches: subtracting counts it.
    counts.carriageReturns = _mm_sub_epi8(counts.carriageReturns, _mm_cmpeq_epi8(bytes, cr));
    counts.lineFeeds = _mm_sub_epi8(counts.lineFeeds, _mm_cmpeq_epi8(bytes, lf));
    counts.tabs = _mm_sub_epi8(counts.tabs, _mm_cmpeq_epi8(bytes, tab));
    counts.continuations = _mm_sub_epi8(counts.continuations,
                                        _mm_cmpeq_epi8(_mm_and_si128(bytes, topTwo), continuation));
    if (++counts.steps == 255) counts.Flush(census, continuations);
  }
  counts.Flush(census, continuations);
  // The tail of fewer than 16 bytes is counted one byte at a time.
  return CountEachByte(at, to, limit, census, continuations);
}

#else

const uint8_t* CountBytes(const uint8_t* from, const uint8_t* to, const uint8_t* limit,
                          ByteCensus& census, size_t& continuations) {
  return CountEachByte(from, to, limit, census, continuations);
}

#endif

}  // namespace

ByteCensus TakeByteCensus(const uint8_t* data, size_t size,
                          const std::function<void(size_t)>& scanned, const KnownZeros& zeros) {
  ByteCensus census;
  size_t continuations = 0;
  const uint8_t* const limit = data + size;
  census.end = limit;
  for (const uint8_t* at = data; at < limit;) {
    // The hole is clamped to the bytes that remain, so a larger answer from `zeros` cannot step
    // past `limit`.
    const size_t hole =
        zeros ? std::min(zeros(static_cast<size_t>(at - data)), static_cast<size_t>(limit - at))
              : 0;
    if (hole > 0) {
      // Zeros are not line ends, tabs, high bytes or continuations, so skipping them leaves every
      // count unchanged.
      at += hole;
      if (scanned) scanned(static_cast<size_t>(at - data));
      continue;
    }
    const uint8_t* sliceEnd = at + std::min(kReportStep, static_cast<size_t>(limit - at));
    const uint8_t* stop = CountBytes(at, sliceEnd, limit, census, continuations);
    if (scanned) scanned(static_cast<size_t>(stop - data));
    // A stop before the slice end means a 0x1A was found, and the text ends there.
    if (stop < sliceEnd) {
      census.end = stop;
      break;
    }
    at = sliceEnd;
  }
  // For example, "aé" in UTF-8 is the bytes 61 C3 A9, with one continuation, which gives 2 lead
  // bytes.
  census.leadBytes = static_cast<size_t>(census.end - data) - continuations;
  if (census.firstHigh == nullptr) census.firstHigh = census.end;
  return census;
}

const uint8_t* FindLineBreakOrTab(const uint8_t* from, const uint8_t* to) {
  const uint8_t* at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  for (; to - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                     _mm_cmpeq_epi8(bytes, tab)));
    // The lowest set bit gives the first match, so a mask of 0b100 returns at + 2.
    if (found != 0) return at + __builtin_ctz(static_cast<unsigned>(found));
  }
#endif
  while (at < to && *at != '\r' && *at != '\n' && *at != '\t') ++at;
  return at;
}
