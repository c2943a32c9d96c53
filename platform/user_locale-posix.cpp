/*
 * Supplies the user's locale and its character set, and converts text between character sets with
 * iconv. The locale is created once on first use and the character set is derived from it, while
 * the process's global locale stays untouched. A conversion switches only the calling thread to
 * the user's locale and restores the previous one on every return.
 */
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

#include "platform/user_locale_posix.h"

namespace platform::posix {
namespace {

// iconv's transliteration follows the calling thread's locale; without the user's it knows no
// best-fit characters ("ő" would become "?" instead of "o").
class ScopedThreadLocale {
 public:
  // uselocale returns the locale it replaces, which the destructor puts back.
  explicit ScopedThreadLocale(locale_t locale) : previous_(uselocale(locale)) {}
  ~ScopedThreadLocale() { uselocale(previous_); }
  ScopedThreadLocale(const ScopedThreadLocale&) = delete;
  ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

 private:
  locale_t previous_;
};

class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (IsOpen()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as (iconv_t)-1, not as null, so a null check would miss it.
  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

locale_t UserLocale() {
  // Kept for the whole process: the seams use it up to the end.
  static const locale_t locale = [] {
    // The empty name makes newlocale follow the environment; it returns zero when that names a
    // locale that isn't installed.
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    return user != static_cast<locale_t>(0) ? user : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

const std::string& UserCharset() {
  static const std::string charset = nl_langinfo_l(CODESET, UserLocale());
  return charset;
}

bool IsUtf8Charset(std::string_view charset) {
  return charset == "UTF-8" || charset == "utf8" || charset == "UTF8";
}

// `invalidUnitSize` must be at least 1, or the loop would never get past a bad unit. Example:
// UTF-8 "a", byte FF, "b" with replacement "?" and size 1 gives "a?b".
std::optional<std::string> ConvertCharset(const std::string& to, const std::string& from, std::string_view input,
                                          std::string_view replacement, std::size_t invalidUnitSize) {
  // Declared before the converter, so the thread's locale is restored only after the converter has
  // closed.
  ScopedThreadLocale userLocale(UserLocale());
  Converter converter(to, from);
  if (!converter.IsOpen()) return std::nullopt;
  std::string source(input);
  std::string out;
  char buffer[256];
  char* in = source.data();
  std::size_t inLeft = source.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    // E2BIG only means that the 256-byte buffer is full; its content is already appended, and the
    // next round goes on from where `in` now points.
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.append(replacement);
      // The last unit may be incomplete, so the skip is capped at what is left and `inLeft` cannot
      // wrap around.
      const std::size_t skip = std::min(invalidUnitSize, inLeft);
      in += skip;
      inLeft -= skip;
    }
  }
  // Flush whatever state the target encoding keeps.
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  // Null input asks iconv for the closing shift sequence; ISO-2022-JP, for one, has to return to
  // ASCII at the end.
  iconv(converter.Get(), nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  return out;
}

}  // namespace platform::posix
