/*
 * Checks how links and their values are put into words, from a single value up to a whole report.
 * ValueText results are compared exactly, while a report goes from Explain through RenderText and
 * is only searched for certain parts in order, so the wording between those parts is free to
 * change. The last test covers the escaping helpers and then inspects each character of several
 * reports. Strings are compared as UTF-8, which U8 produces from the UTF-16 results.
 */
#include "calllink/explanation_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/date_time.h"
#include "base/text.h"
#include "platform/com/safe_array.h"
#include "values/typed_values.h"

namespace {

using namespace calllink;

std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

TEST(ExplanationText, ShowsValuesTyped) {
  // Filled before the table below, because the table takes the array over by move; two elements of
  // different types show that each element carries its own type name.
  SafeArray list = SafeArray::CreateVector(VT_VARIANT, 0, 2);
  list.PutVariant(0, Variant::FromString(u"a"));
  list.PutVariant(1, Variant::FromInt32(-1));
  const struct {
    Variant value;
    std::string text;
  } cases[] = {
      {Variant::FromString(u"Müller \"&\"\r\n\x01"), "BSTR \"Müller \\\"&\\\"\\r\\n\\u{1}\""},
      {Variant::FromInt32(42), "I4 42"},
      {Variant::FromDouble(1.5), "R8 1.5"},
      {Variant::FromDate(*EncodeDateTime({2018, 5, 14, 9, 0, 0, 7})), "DATE 2018-05-14T09:00:00.007"},
      {HexToByteArray(u"0A1B"), "UI1[] 0A1B"},
      {Variant::FromArray(std::move(list)), "VARIANT[] [BSTR \"a\", I4 -1]"},
      {Variant::MissingParameter(), "the missing-parameter marker (ERROR DISP_E_PARAMNOTFOUND)"},
      {Variant(), "EMPTY"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(ValueText(c.value)), c.text);
}

TEST(ExplanationText, TellsAPersonWhatHappens) {
  // The first link shows double decoding: M%25C3%25BCller becomes M%C3%BCller after one pass and
  // Müller after the second, and the stray "&X" yields the warning about a missing "=". In the
  // last link 0x0A0 has three digits, which do not form whole bytes, so the report ends in the
  // error box and exit code 1.
  const struct {
    std::u16string link;
    std::vector<std::string> lines;  // parts that must show, in order
  } cases[] = {
      {u"x://new/ADDRESS?NAME=M%25C3%25BCller&X",
       {"segments: [0] \"x:\" [1] \"\" [2] \"new\" [3] \"ADDRESS\"",
        "route: record command \"new\" on table \"ADDRESS\"",
        "\"NAME\" = \"Müller\"   a field, written \"M%C3%BCller\"",
        "NewRecord receives the fields:", "\"NAME\" = BSTR \"Müller\"", "\"|F|=TABLENAME\"", "ICrmForm.NewRecord [",
        "result: the command reaches the CRM (exit code 0)", "warnings:", "has no \"=\"",
        "fix: inside a value write \"&\" as %2526"}},
      {u"tarnvik://new/APPOINTMENT", {"\"START_DT\" = DATE, the current local time"}},
      {u"tarnvik://edit/ADDRESS/NAME='A'",
       {"SQL: SELECT DISTINCT RGUID FROM ADDRESS WHERE NAME='A'", "several matches: the list component",
        "ICrmForm.OpenRecord [{\"vt\":\"UI1[]\",\"v\":\"<record id>\"}]   when exactly one record matches"}},
      {u"tarnvik://nav/Sales/Region",
       {"QXFILE WHERE KEYWORD = 'Sales'", "level 1, view \"Region\": QXVIEW WHERE",
        "no such navigator: \"Der Navigator \\\"Sales\\\" konnte nicht gefunden werden.\"",
        "no view on level 1: \"Die Ansicht \\\"Region\\\" konnte nicht gefunden werden.\""}},
      {u"tarnvik://view/C.V", {"(when the CRM has no form for the table: \"Fehler beim Verbinden mit VYX Tarnvik.\")"}},
      {u"tarnvik://edit/ADDRESS/0x0A0",
       {"result: the launcher shows the box \"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!\" "
        "(exit code 1)",
        "log: ERROR - Fehler bei der Variant-Konvertierung: Ungerade Anzahl Zeichen.; Exception: EVariantError /"}},
  };
  for (const auto& c : cases) {
    const std::string text = U8(RenderText(Explain(c.link)));
    // Search position in the report; it moves only past a part that was found, so after a miss the
    // later parts are still looked for from the last match.
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      const std::size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << "missing (in order): " << line << "\nin:\n" << text;
      if (found != std::string::npos) at = found + line.size();
    }
  }
}

// Whatever a link holds, the explanation keeps its own lines and passes no control character through.
TEST(ExplanationText, EscapesControlCharacters) {
  // Plain leaves quotes and backslashes as they are, while QuotedText escapes them too, since its
  // result stands between quotes.
  EXPECT_EQ(U8(Plain(u"a\r\n\t\x1B[31m\x7F\"\\")), "a\\r\\n\\t\\u{1B}[31m\\u{7F}\"\\");
  EXPECT_EQ(U8(QuotedText(u"a\"\\\n")), "\"a\\\"\\\\\\n\"");
  // Characters nobody sees are shown by their code point; a right-to-left mark cannot turn a line.
  EXPECT_EQ(U8(Plain(u"N\u200FA\u202EM\u00A0E\u00AD\u200B\uFEFF\u0085")),
            "N<U+200F>A<U+202E>M<U+00A0>E<U+00AD><U+200B><U+FEFF>\\u{85}");
  // Control characters arrive raw, encoded once, encoded twice (%250A turns into a line feed only
  // at the second decoding), inside a typed value, and in text that is no link at all.
  for (const char16_t* link : {u"tarnvik://edit/ADDRESS/A%0D%0A%1B[31m", u"t\x1B\n://new/ADDRESS?N%0A=a%250A&x\x1B",
                               u"tarnvik://nav/a%0Ab/c%1Bd", u"tarnvik://new/ADDRESS?N=int(%1B)", u"a\r\nb"}) {
    const std::u16string text = RenderText(Explain(link));
    // The line feed is allowed because it ends the report's own lines; a carriage return is not.
    for (char16_t c : text) EXPECT_TRUE(c >= 0x20 || c == u'\n') << U8(link) << ": U+" << static_cast<int>(c);
  }
}

}  // namespace
