// Owning wrapper for a VARIANT (Chromium's base::win::ScopedVariant shape). Copies are deep
// (VariantCopy); Receive() clears and hands out the VARIANT for an out-parameter; Get() lends it for an
// argument passed by value.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/Com.h"
#include "platform/com/safe_array.h"

class Variant {
 public:
  Variant() { VariantInit(&var_); }
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { Reset(); }

  static Variant FromString(std::u16string_view text);
  static Variant FromInt32(LONG value);
  static Variant FromDouble(double value);
  static Variant FromDate(DATE value);
  static Variant FromBool(bool value);
  static Variant FromError(SCODE code);
  // The marker for an optional argument left out: VT_ERROR carrying DISP_E_PARAMNOTFOUND.
  static Variant MissingParameter() { return FromError(DISP_E_PARAMNOTFOUND); }
  // Takes the array over; the variant's type is VT_ARRAY | the array's element type.
  static Variant FromArray(SafeArray array);
  // Takes over a VARIANT the caller owns, leaving it empty.
  static Variant Adopt(VARIANT* value);

  const VARIANT& Get() const { return var_; }
  VARTYPE Type() const { return var_.vt; }
  bool IsArray() const { return (var_.vt & VT_ARRAY) != 0; }
  bool IsMissingParameter() const { return var_.vt == VT_ERROR && var_.scode == DISP_E_PARAMNOTFOUND; }

  // Most variants reset or destroyed are empty (moved from, or never set): those skip VariantClear.
  void Reset() {
    if (var_.vt != VT_EMPTY) Clear();
  }
  VARIANT* Receive() {
    Reset();
    return &var_;
  }
  // Gives up ownership of the contents.
  [[nodiscard]] VARIANT Release();

  // The array held, borrowed; null when the variant holds none.
  SAFEARRAY* Array() const { return IsArray() ? var_.parray : nullptr; }

  // The value of a variant of exactly that type (AsString also takes VT_EMPTY as the empty text);
  // any other type throws EVariantError.
  std::u16string AsString() const;
  LONG AsInt32() const;
  double AsDouble() const;
  DATE AsDate() const;
  bool AsBool() const;

 private:
  void Clear();

  VARIANT var_;
};
