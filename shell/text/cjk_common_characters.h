// The characters that make up most of everyday Chinese and Japanese text:
// what tells a short text in a double-byte code page from code page 437 art
// whose bytes happen to pair up.
#pragma once

#include <string_view>

// About 700 of the most frequent simplified hanzi, in UTF-8. Their
// traditional forms come from ICU's Hans-Hant transform where they are
// needed.
extern const std::string_view kCommonHanzi;

// Frequent kanji whose Japanese form neither list above holds, in UTF-8.
// Hiragana and katakana count as common in any case.
extern const std::string_view kCommonKanji;

// Punctuation of East Asian text (ideographic comma and stop, brackets,
// full-width signs), in UTF-8.
extern const std::string_view kCommonPunctuation;
