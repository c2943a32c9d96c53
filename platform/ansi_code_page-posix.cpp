#include "platform/ansi_code_page.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace platform {
namespace {

// The user's locale, kept for the process without changing the process's own locale.
locale_t UserLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  return locale;
}

std::string LocaleCharset() {
  if (UserLocale() == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";
  return nl_langinfo_l(CODESET, UserLocale());
}

// iconv's transliteration follows the calling thread's locale; without the user's it knows no
// best-fit characters ("ő" would become "?" instead of "o").
class ScopedThreadLocale {
 public:
  explicit ScopedThreadLocale(locale_t locale)
      : previous_(locale != static_cast<locale_t>(0) ? uselocale(locale) : static_cast<locale_t>(0)) {}
  ~ScopedThreadLocale() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  ScopedThreadLocale(const ScopedThreadLocale&) = delete;
  ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

 private:
  locale_t previous_;
};

bool IsUtf8(const std::string& charset) { return charset == "UTF-8" || charset == "utf8" || charset == "UTF8"; }

// Transliteration stands in a best-fit character where it knows one; what it cannot convert becomes "?".
std::string Convert(std::u16string_view text, const std::string& charset) {
  ScopedThreadLocale userLocale(UserLocale());
  iconv_t converter = iconv_open((charset + "//TRANSLIT").c_str(), "UTF-16LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return Utf16ToUtf8(text);
  std::string input;
  input.reserve(text.size() * 2);
  for (char16_t c : text) {
    input.push_back(static_cast<char>(c & 0xFF));
    input.push_back(static_cast<char>(c >> 8));
  }
  std::string out;
  char buffer[256];
  char* in = input.data();
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An unconvertible or broken unit (a lone surrogate, say): one default character for it.
      out.push_back('?');
      const std::size_t skip = inLeft >= 2 ? 2 : inLeft;
      in += skip;
      inLeft -= skip;
    }
  }
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  iconv_close(converter);
  return out;
}

}  // namespace

std::string ToAnsiCodePage(std::u16string_view text) {
  static const std::string charset = LocaleCharset();
  if (IsUtf8(charset)) return Utf16ToUtf8(text);
  return Convert(text, charset);
}

}  // namespace platform
