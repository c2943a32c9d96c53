// Owning wrapper for a BSTR. Copying a text (Bstr(text)), copying a BSTR someone else owns (Bstr::Copy)
// and adopting an allocated BSTR (Bstr::Adopt) are different calls; Receive() hands out the slot for an
// out-parameter.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/com/Com.h"
#include "platform/text.h"

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  // A raw BSTR says neither "copy" nor "take over": on POSIX, where it is a char16_t*, it would otherwise
  // be copied as a text up to its first NUL. Say Copy or Adopt. A template, so that it catches exactly a
  // BSTR: a plain Bstr(BSTR) would also catch u"..." literals, which GCC converts to char16_t* as an extension.
  template <typename T, typename = std::enable_if_t<std::is_same_v<T, BSTR>>>
  Bstr(T) = delete;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    if (this != &other) {
      Reset();
      bstr_ = std::exchange(other.bstr_, nullptr);
    }
    return *this;
  }
  ~Bstr() { Reset(); }

  // A copy of all SysStringLen characters (NULs inside included); null stays null.
  static Bstr Copy(BSTR bstr);
  static Bstr Adopt(BSTR bstr) {
    Bstr result;
    result.bstr_ = bstr;
    return result;
  }

  BSTR Get() const { return bstr_; }
  void Reset();
  [[nodiscard]] BSTR Release() { return std::exchange(bstr_, nullptr); }
  BSTR* Receive() {
    Reset();
    return &bstr_;
  }

  std::size_t Length() const;
  // The text, borrowed; a null BSTR is the empty text, as automation treats it.
  std::u16string_view View() const;
  std::u16string ToString() const { return std::u16string(View()); }

 private:
  BSTR bstr_ = nullptr;
};
