/*
 * Maps language codes and joins English and German texts side by side, so that the two stay in
 * step.
 */
#include "calllink/localized_text.h"

namespace calllink {

std::optional<Language> LanguageOfCode(std::u16string_view code) {
  if (code == u"en") return Language::kEnglish;
  if (code == u"de") return Language::kGerman;
  return std::nullopt;
}

LocalizedText Verbatim(std::u16string_view text) {
  return {std::u16string(text), std::u16string(text)};
}

LocalizedText operator+(LocalizedText left, const LocalizedText& right) {
  return left += right;
}

LocalizedText& operator+=(LocalizedText& left, const LocalizedText& right) {
  left.english += right.english;
  left.german += right.german;
  return left;
}

LocalizedText& AppendJoined(LocalizedText& joined, const LocalizedText& text, std::u16string_view separator) {
  // Each language is tested by itself, so one that is still empty gets no leading separator while
  // the other does.
  if (!joined.english.empty()) joined.english += separator;
  if (!joined.german.empty()) joined.german += separator;
  return joined += text;
}

}  // namespace calllink
