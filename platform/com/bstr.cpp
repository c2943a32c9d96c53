#include "platform/com/bstr.h"

#include <new>

Bstr::Bstr(std::u16string_view text)
    : bstr_(SysAllocStringLen(AsOle(text.data()), static_cast<UINT>(text.size()))) {
  if (!bstr_) throw std::bad_alloc();
}

void Bstr::Reset() {
  if (bstr_) SysFreeString(std::exchange(bstr_, nullptr));
}

std::size_t Bstr::Length() const { return bstr_ ? SysStringLen(bstr_) : 0; }

std::u16string_view Bstr::View() const {
  if (!bstr_) return {};
  return {AsU16(bstr_), SysStringLen(bstr_)};
}
