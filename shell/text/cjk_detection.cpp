#include "cjk_detection.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/ustring.h>
#include <unicode/utrans.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cjk_common_characters.h"

namespace {

struct DetectorClose {
  void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

struct ConverterClose {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

struct TransliteratorClose {
  void operator()(UTransliterator* transliterator) const { utrans_close(transliterator); }
};

std::u16string Utf16(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  std::u16string units(utf8.size(), u'\0');
  int32_t length = 0;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  units.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return units;
}

// The common characters as a sorted list: the hanzi in both their
// simplified and traditional forms, the kanji and the punctuation.
std::vector<char16_t> MakeCommonCharacters() {
  std::u16string all = Utf16(kCommonHanzi);
  UErrorCode status = U_ZERO_ERROR;
  const std::u16string id = u"Hans-Hant";
  const std::unique_ptr<UTransliterator, TransliteratorClose> traditional(utrans_openU(
      id.data(), static_cast<int32_t>(id.size()), UTRANS_FORWARD, nullptr, 0, nullptr, &status));
  if (U_SUCCESS(status)) {
    std::u16string hant = all;
    hant.resize(hant.size() * 2);
    int32_t length = static_cast<int32_t>(all.size());
    int32_t limit = length;
    utrans_transUChars(traditional.get(), hant.data(), &length, static_cast<int32_t>(hant.size()),
                       0, &limit, &status);
    if (U_SUCCESS(status)) all += hant.substr(0, static_cast<size_t>(length));
  }
  all += Utf16(kCommonKanji);
  all += Utf16(kCommonPunctuation);
  std::vector<char16_t> sorted(all.begin(), all.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

bool IsCommon(char16_t unit) {
  static const std::vector<char16_t> common = MakeCommonCharacters();
  if (unit >= 0x3041 && unit <= 0x30FE) return true;  // hiragana and katakana
  return std::binary_search(common.begin(), common.end(), unit);
}

// Code page 437's box, block and shade characters: a character whose bytes
// all lie among them could as well be art, and tells nothing either way.
bool IsDrawingByte(uint8_t byte) { return byte >= 0xB0 && byte <= 0xDF; }

// What the short-text rule finds in a text read in one code page.
struct CjkTally {
  bool valid = false;     // every byte beyond ASCII is part of a character
  size_t characters = 0;  // beyond ASCII
  size_t telling = 0;     // of them, those not made of drawing bytes only
  size_t common = 0;      // of those, the common ones
  size_t distinct = 0;    // different common ones
};

CjkTally TallyIn(const char* codePage, const uint8_t* data, size_t size) {
  CjkTally tally;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(codePage, &status));
  if (U_FAILURE(status)) return tally;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::vector<UChar> units(size + 1);
  std::vector<int32_t> offsets(size + 1);
  UChar* target = units.data();
  const char* source = reinterpret_cast<const char*>(data);
  const char* const start = source;
  // No flush: a character that the sample cuts short at its end is left out.
  ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, source + size,
                 offsets.data(), false, &status);
  if (U_FAILURE(status)) return tally;
  tally.valid = true;
  const size_t count = static_cast<size_t>(target - units.data());
  const auto consumed = static_cast<int32_t>(source - start);
  std::vector<char16_t> seen;
  for (size_t i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(offsets[i]);
    if (data[at] < 0x80) continue;
    ++tally.characters;
    const size_t end = static_cast<size_t>(i + 1 < count ? offsets[i + 1] : consumed);
    bool drawing = true;
    for (size_t byte = at; byte < end; ++byte) drawing = drawing && IsDrawingByte(data[byte]);
    if (drawing) continue;
    ++tally.telling;
    if (!IsCommon(units[i])) continue;
    ++tally.common;
    if (std::find(seen.begin(), seen.end(), units[i]) == seen.end()) seen.push_back(units[i]);
  }
  tally.distinct = seen.size();
  return tally;
}

bool ShortTextRuleHolds(const CjkTally& tally) {
  return tally.valid && tally.characters >= kCjkShortCharacters &&
         tally.common >= kCjkShortCommon && tally.distinct >= kCjkShortCommon &&
         tally.common * 4 >= tally.telling * 3;
}

// The short-text rule: the code page, among the three, in which the text
// reads as well-formed and mostly common characters; the most of them wins.
CjkCodePage ShortTextCodePage(const uint8_t* data, size_t size) {
  struct Candidate {
    const char* name;
    CjkCodePage codePage;
  };
  CjkCodePage best = CjkCodePage::None;
  size_t bestCommon = 0;
  for (const Candidate& candidate :
       {Candidate{"GBK", CjkCodePage::Gbk}, Candidate{"Big5", CjkCodePage::Big5},
        Candidate{"Shift_JIS", CjkCodePage::ShiftJis}}) {
    const CjkTally tally = TallyIn(candidate.name, data, size);
    if (ShortTextRuleHolds(tally) && tally.common > bestCommon) {
      best = candidate.codePage;
      bestCommon = tally.common;
    }
  }
  return best;
}

CjkCodePage CodePageOfMatch(const char* name) {
  if (std::strcmp(name, "GB18030") == 0) return CjkCodePage::Gbk;
  if (std::strcmp(name, "Big5") == 0) return CjkCodePage::Big5;
  if (std::strcmp(name, "Shift_JIS") == 0) return CjkCodePage::ShiftJis;
  return CjkCodePage::None;
}

CjkCodePage DetectedByIcu(const uint8_t* data, size_t size) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
  if (U_FAILURE(status)) return CjkCodePage::None;
  const auto length = static_cast<int32_t>(std::min(size, kCjkSampleBytes));
  ucsdet_setText(detector.get(), reinterpret_cast<const char*>(data), length, &status);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
  if (U_FAILURE(status)) return CjkCodePage::None;
  // The matches come best first: the first double-byte one decides.
  for (int32_t i = 0; i < count; ++i) {
    const char* name = ucsdet_getName(matches[i], &status);
    const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
    if (U_FAILURE(status) || name == nullptr) return CjkCodePage::None;
    const CjkCodePage codePage = CodePageOfMatch(name);
    if (codePage != CjkCodePage::None) {
      return confidence >= kCjkConfidence ? codePage : CjkCodePage::None;
    }
  }
  return CjkCodePage::None;
}

}  // namespace

CjkCodePage DetectCjkCodePage(const uint8_t* data, size_t size) {
  const CjkCodePage found = DetectedByIcu(data, size);
  if (found != CjkCodePage::None) return found;
  return ShortTextCodePage(data, std::min(size, kCjkSampleBytes));
}

const char* CjkCodePageName(CjkCodePage codePage) {
  switch (codePage) {
    case CjkCodePage::Gbk:
      return "GBK";
    case CjkCodePage::Big5:
      return "Big5";
    case CjkCodePage::ShiftJis:
      return "Shift_JIS";
    case CjkCodePage::None:
      break;
  }
  return nullptr;
}
