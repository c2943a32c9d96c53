// Owning wrapper for a BSTR. Copying a text (Bstr(text)) and adopting an allocated BSTR (Bstr::Adopt)
// are different calls; Receive() hands out the slot for an out-parameter.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/Com.h"
#include "platform/text.h"

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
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
