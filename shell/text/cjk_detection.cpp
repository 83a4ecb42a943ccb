#include "cjk_detection.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct DetectorClose {
  void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

CjkCodePage CodePageOfMatch(const char* name) {
  if (std::strcmp(name, "GB18030") == 0) return CjkCodePage::Gbk;
  if (std::strcmp(name, "Big5") == 0) return CjkCodePage::Big5;
  if (std::strcmp(name, "Shift_JIS") == 0) return CjkCodePage::ShiftJis;
  return CjkCodePage::None;
}

}  // namespace

CjkCodePage DetectCjkCodePage(const uint8_t* data, size_t size) {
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
