#include "values/typed_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/error.h"
#include "base/hex.h"
#include "base/number_text.h"
#include "base/text.h"
#include "platform/com/hresult.h"
#include "platform/format_settings.h"

using namespace std::string_view_literals;

namespace {

std::u16string Quoted(std::u16string_view text) {
  return u"'" + std::u16string(text) + u"'";
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

std::optional<std::int32_t> TryStrToInt32(std::u16string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  bool hex = false;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return std::nullopt;

  const std::uint64_t base = hex ? 16 : 10;
  // Hexadecimal is read as 32 raw bits; decimal must fit the signed range.
  const std::uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    const int digit = hex ? HexDigitValue(text[i]) : IsDigit(text[i]) ? text[i] - u'0' : -1;
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

// Delphi's Copy: 1-based, clipped to the text.
std::u16string_view Mid(std::u16string_view text, std::size_t position, std::size_t count) {
  if (position < 1 || position > text.size()) return {};
  return text.substr(position - 1, count);
}

std::optional<int> Field(std::u16string_view text, std::size_t position, std::size_t count) {
  const std::u16string_view field = Mid(text, position, count);
  // The usual field, nothing but a few decimal digits, reads the same without the general rules for
  // spaces, signs and hexadecimal prefixes; nine digits cannot overflow.
  if (!field.empty() && field.size() <= 9 && std::all_of(field.begin(), field.end(), IsDigit)) {
    int value = 0;
    for (char16_t c : field) value = value * 10 + (c - u'0');
    return value;
  }
  return TryStrToInt32(field);
}

// A "type(argument)" text read as TypedParamValue reads it: the type word is the text before the first
// "(" or ")", the argument the text between that and the next one (or the end).
struct TypedText {
  std::u16string_view word;
  std::u16string_view argument;
};

std::optional<TypedText> ReadTypedText(std::u16string_view text) {
  const char16_t* const begin = text.data();
  const char16_t* const end = begin + text.size();
  const char16_t* const open = FindEither(begin, end, u'(', u')');
  if (open == end) return std::nullopt;
  const char16_t* const close = FindEither(open + 1, end, u'(', u')');
  // A ")" first counts only when the text holds a "(" after all, which can only come from `close` on.
  if (*open == u')' && FindEither(close, end, u'(', u'(') == end) return std::nullopt;
  return TypedText{std::u16string_view(begin, static_cast<std::size_t>(open - begin)),
                   std::u16string_view(open + 1, static_cast<std::size_t>(close - open - 1))};
}

}  // namespace

std::int32_t StrToInt32(std::u16string_view text) {
  if (auto value = TryStrToInt32(text)) return *value;
  throw EConvertError(Quoted(text) + u" ist kein gültiger Integerwert");
}

double StrToFloat(std::u16string_view text) {
  const char16_t separator = platform::ProcessFormatSettings().decimalSeparator;
  auto fail = [&]() -> double { throw EConvertError(Quoted(text) + u" ist kein gültiger Gleitkommawert"); };

  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == u' ') ++i;
  while (n > i && text[n - 1] == u' ') --n;
  const auto digitsFrom = [&](std::size_t start) {
    while (i < n && IsDigit(text[i])) ++i;
    return text.substr(start, i - start);
  };

  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const std::u16string_view integerDigits = digitsFrom(i);
  std::u16string_view fractionDigits;
  if (i < n && text[i] == separator) fractionDigits = digitsFrom(++i);
  if (integerDigits.empty() && fractionDigits.empty()) return fail();
  std::u16string_view exponentDigits;
  bool negativeExponent = false;
  if (i < n && (text[i] == u'E' || text[i] == u'e')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negativeExponent = text[i++] == u'-';
    exponentDigits = digitsFrom(i);
    if (exponentDigits.empty()) return fail();
  }
  if (i != n) return fail();

  // The digits as one whole number and the power of ten that scales it; an exponent too large for any
  // double stops growing, so that it cannot overflow.
  std::string digits;
  digits.reserve(integerDigits.size() + fractionDigits.size());
  for (std::u16string_view part : {integerDigits, fractionDigits})
    for (char16_t c : part) digits += static_cast<char>(c);
  long long exponent = 0;
  for (char16_t c : exponentDigits) exponent = exponent < 1'000'000'000'000 ? exponent * 10 + (c - u'0') : exponent;
  if (negativeExponent) exponent = -exponent;
  exponent -= static_cast<long long>(fractionDigits.size());

  // Too large is an error; too small to be told from zero is zero.
  const double magnitude = DecimalToDouble(digits, exponent);
  if (std::isinf(magnitude)) return fail();
  return negative ? -magnitude : magnitude;
}

DATE IsoDateToDateTime(std::u16string_view text) {
  const auto year = Field(text, 1, 4), month = Field(text, 6, 2), day = Field(text, 9, 2);
  std::optional<double> date;
  if (year && month && day) date = EncodeDateTime({*year, *month, *day, 0, 0, 0, 0});
  if (!date) throw EConvertError(u"StrToDateISO - no correct time-format : \"" + std::u16string(text) + u"\"");
  return *date;
}

DATE IsoDateTimeToDateTime(std::u16string_view text) {
  const auto year = Field(text, 1, 4), month = Field(text, 6, 2), day = Field(text, 9, 2);
  const auto hour = Field(text, 12, 2), minute = Field(text, 15, 2), second = Field(text, 18, 2);
  // Character 20 being "." starts a decimal fraction of a second: up to three digits count, further
  // digits are dropped (not rounded), the first non-digit ends it. A "." without any digit after it
  // ("41.Z", or the text ending there) is no fraction at all: 0 ms.
  int millisecond = 0;
  if (text.size() >= 20 && text[19] == u'.') {
    int scale = 100;
    for (std::size_t i = 20; i < text.size() && i < 23 && IsDigit(text[i]); ++i, scale /= 10)
      millisecond += (text[i] - u'0') * scale;
  }
  std::optional<double> date;
  if (year && month && day && hour && minute && second)
    date = EncodeDateTime({*year, *month, *day, *hour, *minute, *second, millisecond});
  if (!date) throw EConvertError(u"StrToDateTimeISO - incorrect time-format (" + std::u16string(text) + u")");
  return *date;
}

Variant HexToByteArray(std::u16string_view text) {
  if (text.size() % 2 != 0) throw EVariantError(u"Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen.");
  const ULONG count = static_cast<ULONG>(text.size() / 2);
  SafeArray bytes = SafeArray::CreateVector(VT_UI1, 0, count);
  if (count > 0) {
    // Written through the data, not element by element: a GUID's sixteen calls were most of its cost.
    const SafeArrayDataLock data = bytes.AccessData();
    if (!data) ThrowIfFailed(E_UNEXPECTED);
    BYTE* const out = static_cast<BYTE*>(data.Get());
    for (ULONG i = 0; i < count; ++i) {
      const int high = HexDigitValue(text[2 * i]), low = HexDigitValue(text[2 * i + 1]);
      if (high < 0 || low < 0) throw EVariantError(u"Text is no hex string");
      out[i] = static_cast<BYTE>(high * 16 + low);
    }
  }
  return Variant::FromArray(std::move(bytes));
}

Variant HexGuidToVariant(std::u16string_view text) {
  return HexToByteArray(text.substr(std::min<std::size_t>(2, text.size())));
}

std::u16string VariantGuidToHex(const Variant& value) {
  SAFEARRAY* array = value.Array();
  if (!array) return {};
  const SafeArrayView view(array);
  const VARTYPE elementType = view.ElementType();
  std::u16string hex = u"0x";
  for (LONG i : view.Indices()) {
    std::uint32_t element;
    if (elementType == VT_UI1) {
      element = view.GetByte(i);
    } else if (elementType == VT_I2 || elementType == VT_I4) {
      // Plain integer elements, read with their own width, as their unsigned bits.
      std::int32_t wide = 0;
      std::int16_t narrow = 0;
      ThrowIfFailed(SafeArrayGetElement(array, &i, elementType == VT_I4 ? static_cast<void*>(&wide) : &narrow));
      element = elementType == VT_I4 ? static_cast<std::uint32_t>(wide) : static_cast<std::uint16_t>(narrow);
    } else if (elementType == VT_VARIANT) {
      // Variant elements: integers of any width, as their unsigned bits.
      const Variant item = view.GetVariant(i);
      const VARIANT& v = item.Get();
      if (v.vt == VT_UI1)
        element = v.bVal;
      else if (v.vt == VT_I2)
        element = static_cast<std::uint16_t>(v.iVal);
      else
        element = static_cast<std::uint32_t>(item.AsInt32());
    } else {
      throw EVariantError(u"Ungültige Variant-Typumwandlung");
    }
    std::u16string digits;
    do {
      digits.insert(digits.begin(), kUpperHexDigits[element % 16]);
      element /= 16;
    } while (element != 0);
    if (digits.size() < 2) digits.insert(digits.begin(), u'0');
    hex += digits;
  }
  return hex;
}

Variant CommaListToArray(std::u16string_view text) {
  const std::size_t count = text.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), u','));
  std::size_t start = 0;
  return Variant::FromArray(SafeArray::VariantVector(static_cast<ULONG>(count), [&](ULONG) {
    const std::size_t comma = std::min(text.find(u',', start), text.size());
    const std::u16string_view piece = text.substr(start, comma - start);
    start = comma + 1;
    return Variant::FromString(piece);
  }));
}

std::optional<std::u16string> TypeWordOf(std::u16string_view text) {
  const std::optional<TypedText> typed = ReadTypedText(text);
  if (!typed) return std::nullopt;
  return AsciiLower(typed->word);
}

Variant TypedParamValue(std::u16string_view text) {
  const std::optional<TypedText> typed = ReadTypedText(text);
  if (!typed) return Variant::FromString(text);
  const auto is = [&](std::u16string_view word) { return EqualsIgnoringAsciiCase(typed->word, word); };
  if (is(u"date"sv)) return Variant::FromDate(IsoDateToDateTime(typed->argument));
  if (is(u"datetime"sv)) return Variant::FromDate(IsoDateTimeToDateTime(typed->argument));
  if (is(u"int"sv)) return Variant::FromInt32(StrToInt32(typed->argument));
  if (is(u"float"sv)) return Variant::FromDouble(StrToFloat(typed->argument));
  if (is(u"guid"sv)) return HexGuidToVariant(typed->argument);
  return Variant::FromString(text);
}
