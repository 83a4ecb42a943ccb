// Telling East Asian double-byte text from code page 437 art when a file has
// no byte order mark and is not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

enum class CjkCodePage : uint8_t { None, Gbk, Big5, ShiftJis };

// How many bytes from the start of a text the detection looks at: enough for
// a sure answer, and the same cost for a file of any size.
inline constexpr size_t kCjkSampleBytes = 64 * 1024;

// The double-byte code page the text is written in, by ICU's character set
// detector: only a match of kCjkConfidence or more among GBK (GB18030),
// Big5 and Shift_JIS counts, which needs many of the language's common
// characters and every byte pair well-formed. Box art, shading and accented
// Latin text in code page 437 score far below it, and so does a text of only
// a few such characters: those stay None.
inline constexpr int kCjkConfidence = 50;
CjkCodePage DetectCjkCodePage(const uint8_t* data, size_t size);

// The code page's name as the encoding menu spells it: "GBK", "Big5",
// "Shift_JIS"; null for None.
const char* CjkCodePageName(CjkCodePage codePage);
