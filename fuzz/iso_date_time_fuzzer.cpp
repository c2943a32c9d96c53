// IsoDateTimeToDateTime and IsoDateToDateTime: a failure is a conversion error; a date they accept, written
// back in the same form, reads as the same automation date.
#include <cstdio>

#include "base/date_time.h"
#include "base/error.h"
#include "fuzz/fuzz_input.h"
#include "values/typed_values.h"

namespace {

// Copies unit by unit, which is right only for ASCII; the formats below produce nothing else.
std::u16string Ascii(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

void CheckDateTime(std::u16string_view text) {
  DATE date;
  try {
    date = IsoDateTimeToDateTime(text);
  } catch (const EConvertError&) {
    // Only a conversion error counts as a refusal; another exception leaves the target and ends
    // the run.
    return;
  }
  const DateTimeParts parts = DecodeDateTime(date);
  // %04d pads but does not cut, so a year past 9999 would change the form.
  FUZZ_CHECK(parts.year >= 1 && parts.year <= 9999, text);
  char written[40];
  // A date in range fills 23 characters and the NUL, e.g. 2024-02-29T13:05:09.007.
  std::snprintf(written, sizeof written, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", parts.year, parts.month, parts.day,
                parts.hour, parts.minute, parts.second, parts.millisecond);
  FUZZ_CHECK(IsoDateTimeToDateTime(Ascii(written)) == date, text);
}

void CheckDate(std::u16string_view text) {
  DATE date;
  try {
    date = IsoDateToDateTime(text);
  } catch (const EConvertError&) {
    return;
  }
  const DateTimeParts parts = DecodeDateTime(date);
  // The date form below carries no time, so a leftover hour would be lost in the rewriting.
  FUZZ_CHECK(parts.hour == 0 && parts.minute == 0 && parts.second == 0 && parts.millisecond == 0, text);
  char written[24];
  std::snprintf(written, sizeof written, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
  FUZZ_CHECK(IsoDateToDateTime(Ascii(written)) == date, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view text) {
    CheckDateTime(text);
    CheckDate(text);
  });
  return 0;
}
