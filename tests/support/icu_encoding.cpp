/*
 * Turns UTF-8 into UTF-16, then turns that into the code page through a converter that stops at
 * any character the page lacks. One status runs through all the ICU calls and is checked once, at
 * the end.
 */
#include "icu_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace {

struct ConverterClose {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

}  // namespace

std::string EncodedWithIcu(const char* codePage, std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  // UTF-8 never takes fewer bytes than UTF-16 takes units, so one unit for each byte is room
  // enough.
  std::u16string units(utf8.size(), u'\0');
  int32_t length = 0;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(codePage, &status));
  // A character the code page lacks is an error, not a substitute.
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  // Leaves room for four bytes for each UTF-16 unit, plus four; the resize below then keeps only
  // what was written.
  std::string out(static_cast<size_t>(length) * 4 + 4, '\0');
  length = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                           units.data(), length, &status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU cannot encode the text in the code page");
  out.resize(static_cast<size_t>(length));
  return out;
}
