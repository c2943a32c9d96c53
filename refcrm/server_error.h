// A failure inside the server, carried up to the interface method, which returns its code and sets its
// text as the caller's error information.
#pragma once

#include <exception>
#include <string>

#include "platform/com/Com.h"

namespace refcrm {

class ServerError : public std::exception {
 public:
  ServerError(HRESULT code, std::u16string text);
  HRESULT Code() const { return code_; }
  const std::u16string& Text() const { return text_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  HRESULT code_;
  std::u16string text_;
  std::string what_;
};

}  // namespace refcrm
