// Telling East Asian double-byte text from code page 437 art when a file has
// no byte order mark and is not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

enum class CjkCodePage : uint8_t { None, Gbk, Big5, ShiftJis };

// How many bytes from the start of a text the detection looks at: enough for
// a sure answer, and the same cost for a file of any size.
inline constexpr size_t kCjkSampleBytes = 64 * 1024;

// The double-byte code page the text is written in. First by ICU's
// character set detector: only a match of kCjkConfidence or more among GBK
// (GB18030), Big5 and Shift_JIS counts, which needs many of the language's
// common characters and every byte pair well-formed. A short text scores
// below it however plain it is, so then by a rule of our own: the text read
// in GBK, Big5 or Shift_JIS must be well-formed (every byte beyond ASCII part
// of a character), hold kCjkShortCharacters or more characters beyond ASCII,
// and among those not made only of bytes 0xB0-0xDF (code page 437's boxes,
// blocks and shades, which pair up into valid characters too) three in four
// or more must be common ones (cjk_common_characters.h), kCjkShortCommon or
// more, as many different. Box art, shading and accented Latin text in code
// page 437 break a pair somewhere or read as rare characters: those stay
// None, and so does a text of only two or three such characters.
inline constexpr int kCjkConfidence = 50;
inline constexpr size_t kCjkShortCharacters = 4;
inline constexpr size_t kCjkShortCommon = 3;
CjkCodePage DetectCjkCodePage(const uint8_t* data, size_t size);

// The code page's name as the encoding menu spells it: "GBK", "Big5",
// "Shift_JIS"; null for None.
const char* CjkCodePageName(CjkCodePage codePage);
