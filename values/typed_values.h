// Link texts turned into typed automation values: plain texts, typed values ("date(...)", "datetime(...)",
// "int(...)", "float(...)", "guid(...)"), hexadecimal identifiers and comma lists; and an identifier
// rendered back as hexadecimal text. Conversion failures throw EConvertError, hexadecimal failures
// EVariantError (base/error.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/variant.h"

// A text, or the typed value a "type(argument)" text stands for; an unknown type word keeps the text.
Variant TypedParamValue(std::u16string_view text);
// The words TypedParamValue knows, in lower case.
inline constexpr std::u16string_view kTypeWords[] = {u"date", u"datetime", u"int", u"float", u"guid"};
// The (ASCII lower-cased) text TypedParamValue reads as a type word: the text before the first "(" or
// ")", when the text holds a "(" at all; none otherwise.
std::optional<std::u16string> TypeWordOf(std::u16string_view text);

// "yyyy-mm-dd" by fixed positions, separators not examined.
DATE IsoDateToDateTime(std::u16string_view text);
// "yyyy-mm-ddThh:nn:ss" by fixed positions, optionally ".fff" (a decimal fraction of a second); anything
// else after the seconds, such as a zone suffix, is ignored.
DATE IsoDateTimeToDateTime(std::u16string_view text);

// Drops the first two characters (the "0x") and converts the rest with HexToByteArray.
Variant HexGuidToVariant(std::u16string_view text);
// Two hexadecimal digits per byte, into a VT_UI1 array with lower bound 0.
Variant HexToByteArray(std::u16string_view text);
// "0x" and two upper-case digits per element for an array; the empty text for anything else.
std::u16string VariantGuidToHex(const Variant& value);
// The pieces between commas (empty ones kept) as strings in a VT_VARIANT array with lower bound 0.
Variant CommaListToArray(std::u16string_view text);

// Delphi's StrToInt: leading spaces, a sign, decimal digits or "$"/"x"/"0x" hexadecimal (32 bits, read as
// signed), nothing after. EConvertError "'<text>' ist kein gültiger Integerwert" otherwise.
std::int32_t StrToInt32(std::u16string_view text);
// Decimal number with the process's decimal separator, optional exponent, surrounding spaces allowed.
// EConvertError "'<text>' ist kein gültiger Gleitkommawert" otherwise, also beyond the range of a double.
double StrToFloat(std::u16string_view text);
