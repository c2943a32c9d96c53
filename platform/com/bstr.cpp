/*
 * Implements the allocating and reading side of the BSTR owner. A failed allocation becomes
 * std::bad_alloc, null reads as empty text, and lengths come from the stored count, so embedded
 * NULs survive.
 */
#include "platform/com/bstr.h"

#include <new>

Bstr::Bstr(std::u16string_view text) : bstr_(SysAllocStringLen(AsOle(text.data()), static_cast<UINT>(text.size()))) {
  if (!bstr_) throw std::bad_alloc();
}

Bstr Bstr::Copy(BSTR bstr) {
  if (!bstr) return {};
  Bstr result;
  result.bstr_ = SysAllocStringLen(bstr, SysStringLen(bstr));
  if (!result.bstr_) throw std::bad_alloc();
  return result;
}

void Bstr::Reset() {
  if (bstr_) SysFreeString(std::exchange(bstr_, nullptr));
}

std::size_t Bstr::Length() const {
  return bstr_ ? SysStringLen(bstr_) : 0;
}

std::u16string_view Bstr::View() const {
  if (!bstr_) return {};
  return {AsU16(bstr_), SysStringLen(bstr_)};
}
