// Texts for people in the languages calllink speaks: English, the command line's, and German, which the
// workbench page and the JavaScript module ask for. Each text is written once, in both languages, where
// it is made; what prints it picks the language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calllink {

enum class Language { kEnglish, kGerman };

// "en" or "de"; none for any other code.
std::optional<Language> LanguageOfCode(std::u16string_view code);

struct LocalizedText {
  std::u16string english;
  std::u16string german;

  const std::u16string& In(Language language) const { return language == Language::kGerman ? german : english; }
  bool empty() const { return english.empty() && german.empty(); }
  bool operator==(const LocalizedText&) const = default;
};

// The same text in both languages: a link, a name, a piece of a link's syntax.
LocalizedText Verbatim(std::u16string_view text);

LocalizedText operator+(LocalizedText left, const LocalizedText& right);
LocalizedText& operator+=(LocalizedText& left, const LocalizedText& right);

// Each text after the first joined by `separator` ("; ").
LocalizedText& AppendJoined(LocalizedText& joined, const LocalizedText& text, std::u16string_view separator);

}  // namespace calllink
