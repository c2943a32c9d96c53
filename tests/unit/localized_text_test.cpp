// Texts for people in English and German: every warning, repair, reason and note calllink can make has
// both, and the German differs from the English.
#include "calllink/localized_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "calllink/command.h"
#include "calllink/explanation.h"
#include "calllink/explanation_json.h"
#include "calllink/scheme_warning.h"

namespace {

using namespace calllink;

// Codes are matched whole and in lower case, so "DE" and "de-DE" name no language. The second half
// covers the helpers that build a text in both languages at once.
TEST(LocalizedText, LanguagesAreNamedByTheirCodes) {
  EXPECT_EQ(LanguageOfCode(u"en"), Language::kEnglish);
  EXPECT_EQ(LanguageOfCode(u"de"), Language::kGerman);
  for (const char16_t* code : {u"", u"DE", u"de-DE", u"fr", u"german"})
    EXPECT_FALSE(LanguageOfCode(code)) << Utf16ToUtf8(code);

  LocalizedText joined;
  // Appending to an empty text must add no separator; the next call puts "; " in between, in each
  // language. Verbatim gives both languages the same words, as a link needs.
  AppendJoined(joined, {u"one", u"eins"}, u"; ");
  AppendJoined(joined, Verbatim(u"x://nav/A"), u"; ");
  EXPECT_EQ(joined, (LocalizedText{u"one; x://nav/A", u"eins; x://nav/A"}));
  EXPECT_EQ(joined.In(Language::kGerman), u"eins; x://nav/A");
}

// Where a text for people comes from, for the failure message.
struct Said {
  std::string where;
  LocalizedText text;
};

// Gathers the texts for people out of one explanation, each with a label. Optional ones are added
// only where they apply, because the caller counts an empty text as a failure. A new kind of text
// has to be added here, or it goes unchecked.
std::vector<Said> TextsOf(const Explanation& e) {
  std::vector<Said> texts;
  for (const Warning& w : e.warnings) {
    texts.push_back({"warning " + w.code + " message", w.message});
    texts.push_back({"warning " + w.code + " fix", w.fix});
  }
  if (e.route == Route::kRecord) texts.push_back({"form", e.form});
  if (e.box) texts.push_back({"reason", e.reason});
  // A call without a condition has an empty "when", which is left out here rather than reported.
  for (const PredictedCall& call : e.calls)
    if (!call.when.empty()) texts.push_back({"when of " + call.name, call.when});
  // The repaired link can end in a box with a reason of its own, separate from the box and reason
  // of the link as given.
  if (e.repair) {
    for (const RepairChange& change : e.repair->changes) texts.push_back({"repair " + change.code, change.message});
    if (e.repair->box) texts.push_back({"repair reason", e.repair->reason});
  }
  return texts;
}

// The codes calllink's sources give warnings and repairs: every lower-case narrow string literal outside
// the comments of the files that make them (their other texts are all u"..."), so that a new one cannot
// miss the table.
std::set<std::string> CodesInSources() {
  std::set<std::string> codes;
  // Group 2 is the code: lower-case words joined by hyphens. Group 1 wants the start of the text
  // or a character that is no letter, digit, underscore or backslash, so {"html-entity" matches,
  // but u"and" does not, because of its u, nor does an escaped quote. The delimiter "re" is needed
  // because the pattern contains )", which would end a plain raw string.
  const std::regex literal(R"re((^|[^A-Za-z0-9_\\])"([a-z]+(-[a-z]+)*)")re");
  // A further source that makes codes has to be listed here, or its codes are not looked for.
  for (const char* file :
       {"link_warnings.cpp", "explanation.cpp", "scheme_warning.cpp", "link_repair.cpp", "link_repair_forms.cpp"}) {
    std::ifstream source(std::filesystem::path(LAUNCHER_SOURCE_DIR) / "calllink" / file);
    // A file that cannot be opened would yield no codes and make the comparison pass on too
    // little, so it is reported.
    EXPECT_TRUE(source) << file;
    std::string all;
    // Drops lines that start with // after their indent; a comment behind code on the same line
    // stays in. The npos test has to come first, because compare would throw on a line that is
    // empty or all spaces.
    for (std::string line; std::getline(source, line);)
      if (line.find_first_not_of(' ') == std::string::npos || line.compare(line.find_first_not_of(' '), 2, "//") != 0)
        all += line + "\n";
    for (auto match = std::sregex_iterator(all.begin(), all.end(), literal); match != std::sregex_iterator(); ++match)
      codes.insert((*match)[2]);
  }
  return codes;
}

// Explains each link of the table, checks the texts found and collects the codes raised, then
// holds these against the codes in the sources. A new code without a link that raises it fails at
// the end, even if its texts are in order.
TEST(LocalizedText, EveryWarningRepairAndReasonHasAGermanTextUnlikeTheEnglish) {
  // The rows hold pointers to these policies, so they have to be named objects that live as long
  // as the table.
  const LinkPolicy noPolicy;
  const LinkPolicy onlyForms = ParseLinkPolicy({{u"AllowedComponents", u"AxForm"}});
  // Leaves edit out of the allowed commands, so the edit link run under it is refused and gives
  // its reason.
  const LinkPolicy onlyNew = ParseLinkPolicy({{u"AllowedCommands", u"new"}});
  const struct {
    std::u16string link;
    const LinkPolicy* policy;
  } cases[] = {
      // Warnings.
      {u"x://edit/ADDRESS/0x0A0B", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=Gr%C3%BCn%20%26%20Partner&CITY=L%C3%BCbeck", &noPolicy},
      {u"tarnvik://view/C.V?A=1&word", &noPolicy},
      {u"tarnvik://new/ADDRESS?A=1&=x", &noPolicy},
      {u"tarnvik://new/ADDRESS?A=1&&B=2", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=50%25%20Rabatt", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=%25C3", &noPolicy},
      {u"tarnvik://edit/ADDRESS/NAME%20LIKE%20'A%'", &noPolicy},
      {u"tarnvik://nav/Sales%/R%C3", &noPolicy},
      {u"tarnvik://new/ADDRESS?D=datetim(2018-05-14T09:00:00)", &noPolicy},
      {u"tarnvik://new/ADDRESS?T=float(1.5)", &noPolicy},
      {u"tarnvik://new/ADDRESS?F=bool(true)", &noPolicy},
      {u"tarnvik://new/ADDRESS?N=integer(5)", &noPolicy},
      {u"tarnvik://new/ADDRESS?N=long(5)", &noPolicy},
      {u"tarnvik://new/ADDRESS?N=number(5)", &noPolicy},
      {u"tarnvik://new/ADDRESS?T=string(abc)", &noPolicy},
      {u"tarnvik://new/ADDRESS?T=time(09:00)", &noPolicy},
      {u"tarnvik://new/ADDRESS?T=timestamp(1)", &noPolicy},
      {u"tarnvik://new/ADDRESS?T=uuid(1)", &noPolicy},
      {u"tarnvik://new/ADDRESS?N=int(4(2))", &noPolicy},
      {u"tarnvik://edit/ADDRESS/NAME%20=%20'O'Neil'", &noPolicy},
      {u"tarnvik://new/ADDRESS\u200B?NAME=a", &noPolicy},
      {u"tarnvik://new/ADDRESS?NA%E2%80%8FME=a", &noPolicy},
      {u"tarnvik://new/APPOINTMENT?END_DT=datetime(2018-05-14T10:00:00)", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=a&CITY=b&name=c", &noPolicy},
      {u"tarnvik://new/ADDRESS?Link=a&link=b", &noPolicy},
      {u"tarnvik://new/EMAILSTORE?Link=a&SUBJECT=Hi", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=a+b", &noPolicy},
      {u"tarnvik://nav/a+b", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=a/b", &noPolicy},
      {u"tarnvik://nav/0x0A0B/Region", &noPolicy},
      {u"tarnvik://new/ADDR%45SS", &noPolicy},
      {u"tarnvik://edit/ADDRESS", &noPolicy},
      {u"tarnvik://edit/ADDRESS/A='x'%20OR%20B='%26'", &noPolicy},
      {u"tarnvik://list/ADDRESS/A='x'%20OR%20B='%26'", &noPolicy},
      {u"tarnvik://nav/Sales/", &noPolicy},
      {u"tarnvik://edit/ADDRESS/CITY='Kiel'", &onlyForms},
      {u"tarnvik://nav/Sales/Region", &onlyForms},
      {u"tarnvik://nav/Sales.", &noPolicy},
      // Boxes, each with its reason, and the calls made only on a condition.
      {u"tarnvik://edit/EMAILSTORE/0x0A0B", &noPolicy},
      {u"tarnvik://open/ADDRESS/0x0A0B", &noPolicy},
      {u"tarnvik://nav/0xZZ", &noPolicy},
      {u"tarnvik://nav/0x0A0", &noPolicy},
      {u"tarnvik://nav/0x0A0B", &noPolicy},
      {u"tarnvik://edit/ADDRESS/0x0A0B", &onlyNew},
      {u"tarnvik://edit", &noPolicy},
      {u"tarnvik://new/ADDRESS?N=int(x)", &noPolicy},
      // Repairs, certain and guessed.
      {u"tarnvik://new/ADDRESS?NAME=Kurz&amp;\r\nCITY=Kiel", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=Kurz& CITY=Kiel", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=Kurz%0D%0A&CITY=Kiel", &noPolicy},
      {u"tarnvik://edit/ADDRESS/NAME%2 0=%20'Kurz'", &noPolicy},
      {u"<tarnvik://nav/Sales/Region/North>.", &noPolicy},
      {u"(tarnvik://nav/Sales/Region/North)", &noPolicy},
      {u"tarnvik://nav/Sales/Region/North)", &noPolicy},
      {u"“tarnvik://nav/Sales/Region/North”", &noPolicy},
      {u"  tarnvik://nav/Sales/Region/North\r\n", &noPolicy},
      {u"tarnvik://edit/ADDRESS/NAME%20=%20‘Kurz’", &noPolicy},
      {u"https://click.example.com/track?u=tarnvik%3A%2F%2Fedit%2FEMAILSTORE%2F0x0A0B", &noPolicy},
      {u"tarnvik://new/ADDRESS?NAME=3DNeue%2520Firma%2520Gm=\r\nbH&CITY=3DKiel", &noPolicy},
      {u"https://urldefense.com/v3/__tarnvik://new/ADDRESS?NAME=Kurz*CITY=Kiel__;Jg!!Abc-x9$", &noPolicy},
      {u"<tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel|Kunde Kurz>", &noPolicy},
      {u"[Kunde Kurz](tarnvik://new/ADDRESS?NAME=Kurz&CITY=Kiel)", &noPolicy},
      {u"tarnvik://nav/Sales/Region/North).", &noPolicy},
  };
  std::set<std::string> raised;
  // Each repair sets one of the two, chosen by its own flag. Both must be true at the end, so the
  // table cannot lose all its guesses, or all its certain repairs, unnoticed.
  bool guessed = false, certain = false;
  const auto check = [&raised](const std::string& link, const std::vector<Said>& texts) {
    for (const Said& said : texts) {
      SCOPED_TRACE(link + ": " + said.where);
      EXPECT_FALSE(said.text.english.empty());
      EXPECT_FALSE(said.text.german.empty());
      // Catches an English text copied into the German place. A text made by Verbatim would fail
      // here, since its two languages are equal.
      EXPECT_NE(Utf16ToUtf8(said.text.german), Utf16ToUtf8(said.text.english));
    }
  };
  for (const auto& c : cases) {
    const Explanation e = Explain(c.link, *c.policy);
    check(Utf16ToUtf8(c.link), TextsOf(e));
    for (const Warning& w : e.warnings) raised.insert(w.code);
    if (e.repair) {
      for (const RepairChange& change : e.repair->changes) raised.insert(change.code);
      (e.repair->certain ? certain : guessed) = true;
    }
  }
  // This warning depends on the registered schemes, which Explain is not given, so it is raised by
  // a direct call: crm is not in the list. Its source is among the scanned files, so its code has
  // to go into raised by hand.
  const std::optional<Warning> unregistered = UnregisteredSchemeWarning(u"crm://nav/Sales", {u"tarnvik"});
  ASSERT_TRUE(unregistered);
  raised.insert(unregistered->code);
  check("scheme-not-registered", {{"message", unregistered->message}, {"fix", unregistered->fix}});
  // A fixed text without a code, so it is checked for both languages but not added to raised.
  check("confirm", {{"request", kConfirmRepairRequest}});
  EXPECT_TRUE(certain && guessed);

  // Works in one direction only: a code in the sources must have been raised, but a raised code
  // that the scan did not find passes.
  for (const std::string& code : CodesInSources())
    EXPECT_TRUE(raised.contains(code)) << "no link of the table raises \"" << code << "\": add one";
}

// The JSON in German: the texts for people are, the codes, links and boxes are not.
TEST(LocalizedText, ExplainsJsonTakesTheLanguage) {
  // The brackets bring a warning and a repair, and the link inside still ends in a box, so this
  // one link has a message, a reason and a box to compare.
  const Explanation e = Explain(u"<tarnvik://edit/EMAILSTORE/0x0A0B>");
  const std::string english = RenderJson(e), german = RenderJson(e, Language::kGerman);
  // Leaving out the language has to mean English.
  EXPECT_EQ(english, RenderJson(e, Language::kEnglish));
  EXPECT_NE(german, english);
  // The box stays German in either language because it quotes what the launcher shows.
  for (const char* kept :
       {"\"code\":\"mangled-link\"", "\"code\":\"angle-brackets\"", "\"link\":\"tarnvik://edit/EMAILSTORE/0x0A0B\"",
        "\"box\":\"Der Aufruf-Link ist ungültig. Bitte korrigieren Sie die Parameter!\""})
    EXPECT_NE(german.find(kept), std::string::npos) << kept << "\n" << german;
  // Without a closing quote in the pattern, only the start of the reason is compared, so its end
  // may change freely.
  EXPECT_NE(german.find("\"reason\":\"das E-Mail-Formular öffnet keinen vorhandenen Datensatz"), std::string::npos)
      << german;
  EXPECT_NE(german.find("\"message\":\"der Link stand in <...>\""), std::string::npos) << german;
}

// build's notes and refusals: German where the page asks for it, English on the command line.
TEST(LocalizedText, BuildSaysItsVerdictsAndNotesInTheLanguage) {
  const struct {
    Arguments arguments;
    // Holds for both languages. A note leaves the run successful: float(2.75) is rewritten as
    // float(275E-2), which is the same number, and the link is still built. A refusal gives
    // kExitFailed.
    int exitCode;
    std::string english, german;  // a part of standard error
  } cases[] = {
      {{u"new", u"ADDRESS", u"RATE=float(2.75)"},
       kExitOk,
       "note: written RATE=float(2.75) as RATE=float(275E-2): digits and an exponent read the same",
       "note: geschrieben: RATE=float(2.75) als RATE=float(275E-2): Ziffern und ein Exponent werden"},
      {{u"new", u"ADDRESS", u"NAME=a", u"name=b"},
       kExitOk,
       "note: name is given more than once",
       "note: name ist mehr als einmal angegeben: das Feld behält seine erste Stelle und den letzten Wert\n"
       "  fix: Geben Sie jedes Feld nur einmal an\n"},
      {{u"new", u"ADDRESS", u"N=int(4(2))"},
       kExitFailed,
       "calllink build: the CRM would not receive the texts as given: \"int(4(2))\" reads as a typed value",
       "calllink build: das CRM würde die Texte nicht so erhalten, wie sie angegeben sind: \"int(4(2))\" wird als "
       "typisierter Wert gelesen"},
      {{u"new", u"A B", u"NAME=x"},
       kExitFailed,
       "calllink build: the link format cannot carry this: table \"A B\": spaces and control characters cannot be "
       "written undecoded",
       "calllink build: the link format cannot carry this: Tabelle \"A B\": Leerzeichen und Steuerzeichen lassen sich "
       "nicht undekodiert schreiben"},
      {{u"edit", u"EMAILSTORE", u"0x0A0B"},
       kExitFailed,
       "calllink build: the launcher would not run this link: it shows the box \"Der Aufruf-Link ist ungültig. "
       "Bitte korrigieren Sie die Parameter!\", because the e-mail form opens no existing record",
       "calllink build: der Launcher würde diesen Link nicht ausführen: er zeigt die Meldung \"Der Aufruf-Link ist "
       "ungültig. Bitte korrigieren Sie die Parameter!\". Grund: das E-Mail-Formular öffnet keinen vorhandenen "
       "Datensatz"},
  };
  for (const auto& c : cases) {
    // Takes the first three arguments without a check, so a new row needs at least three.
    SCOPED_TRACE(Utf16ToUtf8(c.arguments[0] + u" " + c.arguments[1] + u" " + c.arguments[2]));
    // Each run writes to an output of its own, so the searches below cannot match a message left
    // by another row or language.
    CommandOutput english, german;
    EXPECT_EQ(RunBuildCommand(c.arguments, english), c.exitCode);
    EXPECT_EQ(RunBuildCommand(c.arguments, german, Language::kGerman), c.exitCode);
    // The language may change standard error only; standard output has to be equal for refusals
    // too.
    EXPECT_EQ(german.out, english.out);  // the link
    EXPECT_NE(Utf16ToUtf8(english.err).find(c.english), std::string::npos) << Utf16ToUtf8(english.err);
    EXPECT_NE(Utf16ToUtf8(german.err).find(c.german), std::string::npos) << Utf16ToUtf8(german.err);
  }
}

}  // namespace
