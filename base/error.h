// The one error hierarchy of the launcher: every error carries a class name and a message, which is
// what the error boundary logs ("<message>; Exception: <class> / <message>").
#pragma once

#include <exception>
#include <string>

class Error : public std::exception {
 public:
  Error(std::u16string className, std::u16string message);
  const std::u16string& ClassName() const { return className_; }
  const std::u16string& Message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::u16string className_;
  std::u16string message_;
  std::string what_;  // UTF-8 rendering for diagnostics outside the boundary
};

// A text that is not a valid number, date or similar.
class EConvertError : public Error {
 public:
  explicit EConvertError(std::u16string message) : Error(u"EConvertError", std::move(message)) {}
};

// An automation value that cannot be built or converted.
class EVariantError : public Error {
 public:
  explicit EVariantError(std::u16string message) : Error(u"EVariantError", std::move(message)) {}
};

// A failed automation call without error information from the server: the system's text for the code.
class EOleSysError : public Error {
 public:
  EOleSysError(std::u16string message, long code) : Error(u"EOleSysError", std::move(message)), code_(code) {}
  long Code() const { return code_; }

 protected:
  EOleSysError(std::u16string className, std::u16string message, long code)
      : Error(std::move(className), std::move(message)), code_(code) {}

 private:
  long code_;
};

// A failed automation call whose server set error information: the server's text.
class EOleException : public EOleSysError {
 public:
  EOleException(std::u16string message, long code) : EOleSysError(u"EOleException", std::move(message), code) {}
};

// The CRM answered without an object where one was required (no component, no host).
class ECrmError : public Error {
 public:
  explicit ECrmError(std::u16string message) : Error(u"ECrmError", std::move(message)) {}
};

// A call link whose parts cannot be used as they stand (a table segment that is no SQL identifier, a
// template identifier holding a line break).
class ELinkError : public Error {
 public:
  explicit ELinkError(std::u16string message) : Error(u"ELinkError", std::move(message)) {}
};
