/*
 * Undoes the damage to one link by running a fixed series of repairs over a single working string,
 * pass after pass, until a pass changes nothing or eight have run. The repairs share that string
 * and a list of steps, and each one that changes the string also records a step, so an empty list
 * means the link came in unharmed. The order within a pass matters, as some repairs need marks
 * that later ones remove. Repairs of names and conditions first parse the link as it stands at
 * that moment, because earlier ones may have moved everything. The hint about trailing punctuation
 * stands apart: it alters nothing and only proposes a shorter link.
 */
#include "calllink/link_repair.h"

#include <algorithm>

#include "base/hex.h"
#include "base/link_format.h"
#include "base/text.h"
#include "calllink/link_repair_forms.h"
#include "launcher/call_link.h"

namespace calllink {
namespace {

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0x00A0;
}
bool IsBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}
// Wider than IsSpace, as it takes in the control characters below 0x20 too; used only at the two
// ends of the link, not inside it.
bool IsBlank(char16_t c) {
  return IsSpace(c) || IsBreak(c) || c < 0x20;
}
bool IsHex(char16_t c) {
  return HexDigitValue(c) >= 0;
}
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// scheme "://" with a scheme of two or more characters: what the launcher is started with.
bool LooksLikeCallLink(std::u16string_view text) {
  const std::size_t colon = text.find(u"://");
  // The order of the tests guards text[0]: an empty text has no "://" and returns before it is
  // read. A colon before index 2 rejects one-letter schemes.
  if (colon == std::u16string_view::npos || colon < 2 || !IsLetter(text[0])) return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (!IsLetter(text[i]) && !(text[i] >= u'0' && text[i] <= u'9') && text[i] != u'+' && text[i] != u'-' &&
        text[i] != u'.')
      return false;
  const std::u16string_view scheme = text.substr(0, colon);
  // Web addresses are refused here so that Gateway passes over a parameter holding an ordinary
  // URL; callers that accept one ask IsWebUrl as well.
  return !EqualsIgnoringAsciiCase(scheme, u"http") && !EqualsIgnoringAsciiCase(scheme, u"https");
}

bool IsWebUrl(std::u16string_view text) {
  return StartsWithIgnoringAsciiCase(text, u"https://") || StartsWithIgnoringAsciiCase(text, u"http://");
}

// Where the parameter list of a new or view link lies in it: only there do "&" and "=" delimit names,
// so only there can a space or line break beside them be told from one that is meant.
std::optional<std::pair<std::size_t, std::size_t>> ParameterListRange(const std::u16string& link) {
  const CallLink parsed = ParseCallLink(link);
  // The list is the fifth segment, index 4; a shorter link has none to repair.
  if (parsed.segments.size() < 5) return std::nullopt;
  if (parsed.command != LinkCommand::kNew && parsed.command != LinkCommand::kView) return std::nullopt;
  // The subtraction relies on the segments being views into link's own characters. Offsets are
  // returned, not views, because the callers build a new string from them; they hold only until
  // link_ changes, so each repair asks again.
  const std::size_t start = static_cast<std::size_t>(parsed.segments[4].data() - link.data());
  return std::make_pair(start, start + parsed.segments[4].size());
}

// Holds the link as repaired so far and the steps that led there. Whatever changes link_ must also
// call Step, otherwise Run reports nothing to repair although the text differs.
class Repairer {
 public:
  explicit Repairer(std::u16string_view link) : link_(link) {}

  std::optional<LinkRepair> Run() {
    // Each pass may uncover the next (a gateway's URL in angle brackets, a link in it wrapped over lines).
    for (int pass = 0; pass < 8; ++pass) {
      const std::u16string before = link_;
      SurroundingBlanks();
      // Must come before LineBreaks: quoted-printable is recognized with its "=" at the line ends,
      // and once the break is gone that "=" looks like one of the link's own.
      Forms();
      Enclosing();
      Gateway();
      HtmlEntities();
      LineBreaks();
      EncodedBreaks();
      SpacesAtDelimiters();
      SpacesInsideEscapes();
      TypographicQuotesInCondition();
      if (link_ == before) break;
    }
    if (steps_.empty()) return std::nullopt;
    return LinkRepair{link_, steps_};
  }

 private:
  // Keeps one entry per code, with the message and position of its first use, however many passes
  // repeat it. Certainty can only be lost: one guess among the repeats makes the entry a guess for
  // good.
  void Step(std::string code, LocalizedText message, bool certain = true) {
    for (RepairStep& step : steps_) {
      if (step.code != code) continue;
      step.certain = step.certain && certain;
      return;
    }
    steps_.push_back({std::move(code), std::move(message), certain});
  }

  // The whole forms other programs put a link in (link_repair_forms.h), each undone as a whole.
  void Forms() {
    for (const RepairForm& form : RepairForms()) {
      std::optional<FormRepair> undone = form.undo(link_);
      // What a form held may be a link in a further form ([label](gateway URL)), but it is a link.
      if (!undone || undone->link == link_ || undone->link.find(u"://") == std::u16string::npos) continue;
      // The next form in the table works on this result, not on the link as it was when the loop
      // began.
      link_ = std::move(undone->link);
      Step(form.code, {form.message, form.germanMessage}, undone->certain);
    }
  }

  // A link of nothing but blanks becomes empty and still records a step, so the later repairs have
  // to cope with an empty string.
  void SurroundingBlanks() {
    std::size_t start = 0, end = link_.size();
    while (start < end && IsBlank(link_[start])) ++start;
    while (end > start && IsBlank(link_[end - 1])) --end;
    if (start == 0 && end == link_.size()) return;
    link_ = link_.substr(start, end - start);
    Step("surrounding-space", {u"spaces or line breaks around the link (copied with the text around it)",
                               u"Leerzeichen oder Zeilenumbrüche um den Link (mit dem Text um ihn herum kopiert)"});
  }

  // <link>, <URL:link>, "link", “link”, „link“, 'link', «link», (link): written around it in a mail.
  void Enclosing() {
    static constexpr std::u16string_view kPairs[][2] = {{u"<URL:", u">"}, {u"<", u">"}, {u"\"", u"\""}, {u"“", u"”"},
                                                        {u"„", u"“"},     {u"„", u"”"}, {u"‘", u"’"},   {u"'", u"'"},
                                                        {u"«", u"»"},     {u"»", u"«"}, {u"‚", u"‘"},   {u"(", u")"}};
    for (bool changed = true; changed;) {
      changed = false;
      // <link>. or "link", : the sentence's punctuation after the closing bracket or quote.
      for (const auto& pair : kPairs) {
        if (!StartsWithIgnoringAsciiCase(link_, pair[0])) continue;
        const std::size_t close = link_.rfind(pair[1]);
        // Where opening and closing marks are the same character, a link with only the opening
        // quote finds that quote again at 0; it is not a closing one.
        if (close == std::u16string::npos || close < pair[0].size()) continue;
        const std::size_t end = close + pair[1].size();
        if (end == link_.size()) continue;
        if (std::u16string_view(link_).substr(end).find_first_not_of(u".,;:!?) ") != std::u16string_view::npos)
          continue;
        // Only the tail is cut here; the brackets or quotes stay for the next loop, which needs
        // the closing mark to be the last character.
        link_.resize(end);
        Step("punctuation", {u"punctuation of the sentence around the link followed it",
                             u"Satzzeichen des Satzes um den Link folgten ihm"});
        changed = true;
      }
      for (const auto& pair : kPairs) {
        const std::u16string_view open = pair[0], close = pair[1];
        // The length test keeps a lone quote from counting as both ends and the length computed
        // for inner from wrapping below zero.
        if (link_.size() < open.size() + close.size() || !StartsWithIgnoringAsciiCase(link_, open) ||
            std::u16string_view(link_).substr(link_.size() - close.size()) != close)
          continue;
        const std::u16string inner = link_.substr(open.size(), link_.size() - open.size() - close.size());
        // Marks around anything but a link are left alone. A web URL counts too, since Gateway may
        // find a call link in it.
        if (!LooksLikeCallLink(inner) && !IsWebUrl(inner)) continue;
        link_ = inner;
        // All quote styles share one code, so a script need not tell them apart; the message shows
        // the marks that were found.
        Step(open == u"<" || open == u"<URL:" ? "angle-brackets"
             : open == u"("                   ? "parentheses"
                                              : "quotes",
             LocalizedText{u"the link was written in ", u"der Link stand in "} +
                 Verbatim(std::u16string(open) + u"..." + std::u16string(close)));
        changed = true;
      }
      // A closing parenthesis of the sentence: one more ")" than "(" at the end.
      if (!link_.empty() && link_.back() == u')' &&
          std::count(link_.begin(), link_.end(), u')') > std::count(link_.begin(), link_.end(), u'(')) {
        link_.pop_back();
        Step("parentheses",
             {u"a \")\" of the sentence around the link followed it", u"ein \")\" des Satzes um den Link folgte ihm"});
        changed = true;
      }
    }
  }

  // https://gateway/?url=tarnvik%3A%2F%2F...: the link in a parameter of another URL, encoded once more.
  void Gateway() {
    if (!IsWebUrl(link_)) return;
    // "#" starts parameters as well as "?", so a link carried in the fragment is found too.
    const std::size_t query = link_.find_first_of(u"?#");
    if (query == std::u16string::npos) return;
    std::u16string_view rest = std::u16string_view(link_).substr(query + 1);
    while (!rest.empty()) {
      // Splitting at ";" copes with entities, which are decoded only after this: "a=1&amp;url=..."
      // gives "a=1", "amp" and "url=...".
      const std::size_t amp = rest.find_first_of(u"&;#");
      const std::u16string_view parameter = rest.substr(0, amp);
      const std::size_t equals = parameter.find(u'=');
      if (equals != std::u16string_view::npos) {
        // Decoded once only, so the link's own escapes survive: "%2520" in the parameter becomes
        // "%20" in the link.
        const std::u16string value = PercentDecode(parameter.substr(equals + 1));
        if (LooksLikeCallLink(value)) {
          const std::u16string wrapper(link_.substr(0, query)), name(parameter.substr(0, equals));
          Step("gateway", {u"a mail gateway or a redirect wrapped the link into " + wrapper + u" (parameter \"" + name +
                               u"\"), encoded once more",
                           u"ein Mail-Gateway oder eine Weiterleitung hat den Link in " + wrapper +
                               u" verpackt (Parameter \"" + name + u"\"), noch einmal kodiert"});
          // rest and parameter point into link_ and are invalid after this assignment, hence the
          // return. The first parameter that holds a call link wins.
          link_ = value;
          return;
        }
      }
      rest = amp == std::u16string_view::npos ? std::u16string_view() : rest.substr(amp + 1);
    }
  }

  // &amp; and its kin: a link copied from the source of an HTML mail.
  void HtmlEntities() {
    // Each entity includes its ";", so a parameter such as "&lt=5" is not mistaken for one.
    static constexpr std::u16string_view kEntities[][2] = {{u"&amp;", u"&"},   {u"&#38;", u"&"},  {u"&#x26;", u"&"},
                                                           {u"&quot;", u"\""}, {u"&#34;", u"\""}, {u"&#x22;", u"\""},
                                                           {u"&apos;", u"'"},  {u"&#39;", u"'"},  {u"&#x27;", u"'"},
                                                           {u"&lt;", u"<"},    {u"&gt;", u">"}};
    std::u16string out;
    bool changed = false;
    for (std::size_t i = 0; i < link_.size();) {
      bool replaced = false;
      if (link_[i] == u'&') {
        for (const auto& entity : kEntities) {
          if (StartsWithIgnoringAsciiCase(std::u16string_view(link_).substr(i), entity[0])) {
            // The replacement goes to out and is not scanned again in this pass: "&amp;amp;"
            // becomes "&amp;" now and "&" in the next pass of Run.
            out += entity[1];
            i += entity[0].size();
            replaced = changed = true;
            break;
          }
        }
      }
      if (!replaced) out += link_[i++];
    }
    if (!changed) return;
    link_ = std::move(out);
    Step("html-entity", {u"HTML entities such as &amp; (the link was copied from the source of an HTML mail)",
                         u"HTML-Entitäten wie &amp; (der Link wurde aus dem Quelltext einer HTML-Mail kopiert)"});
  }

  // A line break never belongs to a link: it and the spaces at it come from wrapping.
  void LineBreaks() {
    std::u16string out;
    bool changed = false;
    for (std::size_t i = 0; i < link_.size(); ++i) {
      if (!IsBreak(link_[i])) {
        out += link_[i];
        continue;
      }
      // Spaces before the break are already in out and are taken back; further breaks and spaces
      // after it are skipped. "CITY=Ki \r\n  el" becomes "CITY=Kiel", with CR LF handled as one
      // run.
      changed = true;
      while (!out.empty() && IsSpace(out.back())) out.pop_back();
      while (i + 1 < link_.size() && (IsBreak(link_[i + 1]) || IsSpace(link_[i + 1]))) ++i;
    }
    if (!changed) return;
    link_ = std::move(out);
    Step("line-break", {u"line breaks inside the link (a mail program wrapped it over lines)",
                        u"Zeilenumbrüche im Link (ein Mailprogramm hat ihn auf mehrere Zeilen umbrochen)"});
  }

  // %0D%0A, %0A, %0D or %20 just before or after "&" or "=" of a parameter list: a wrapped link encoded
  // by the mail program.
  void EncodedBreaks() {
    const auto range = ParameterListRange(link_);
    if (!range) return;
    // The comparison is exact, so both cases of the digits are listed; a mixed "%0D%0a" is still
    // caught, as two breaks in a row.
    static constexpr std::u16string_view kBreaks[] = {u"%0D%0A", u"%0d%0a", u"%0A", u"%0a", u"%0D", u"%0d", u"%20"};
    const auto breakAt = [this, &range](std::size_t at) -> std::size_t {
      for (const std::u16string_view brk : kBreaks)
        if (at + brk.size() <= range->second && std::u16string_view(link_).substr(at, brk.size()) == brk)
          return brk.size();
      return 0;
    };
    std::u16string out = link_.substr(0, range->first);
    bool changed = false;
    for (std::size_t i = range->first; i < range->second;) {
      if (breakAt(i) == 0) {
        out += link_[i++];
        continue;
      }
      // The whole run is gathered before it is judged, so that "%20%0D%0A" before "&" is cut or
      // kept as one piece by what stands on either side of it.
      std::size_t end = i;
      while (const std::size_t more = breakAt(end)) end += more;
      const std::u16string_view run = std::u16string_view(link_).substr(i, end - i);
      const bool onlySpaces = run.find(u"%0") == std::u16string_view::npos;
      // The start and the end of the list count as "&". So "A=1&%20B=2" loses its space,
      // "A=1%0D%0A&B=2" its line break, while "A=1%20&B=2" stays, as the value may end in a space.
      const char16_t before = out.size() == range->first ? u'&' : out.back();
      const char16_t after = end < range->second ? link_[end] : u'&';
      // An encoded space is cut only where no value can end in it: after "&", or before a name's "=".
      const bool atDelimiter = onlySpaces ? (before == u'&' || after == u'=')
                                          : (before == u'&' || before == u'=' || after == u'&' || after == u'=');
      if (atDelimiter)
        changed = true;
      else
        out += run;
      i = end;
    }
    if (!changed) return;
    link_ = out + link_.substr(range->second);
    Step("encoded-break",
         {u"encoded line breaks or spaces (%0D%0A, %20) next to \"&\" or \"=\" from wrapping",
          u"kodierte Zeilenumbrüche oder Leerzeichen (%0D%0A, %20) neben \"&\" oder \"=\" vom Umbrechen"});
  }

  // " CITY=Kiel" after "&", "NAME =" before "=": a field name never holds a space.
  void SpacesAtDelimiters() {
    const auto range = ParameterListRange(link_);
    if (!range) return;
    std::u16string out = link_.substr(0, range->first);
    // inName is true from "&" to the first "=" after it. Beyond that lies the value, whose spaces
    // and further "=" are copied untouched.
    bool changed = false, inName = true;
    for (std::size_t i = range->first; i < range->second; ++i) {
      const char16_t c = link_[i];
      // A dropped space is not appended, so out still ends in "&" and a whole run of them goes.
      if (IsSpace(c) && inName && (out.size() == range->first || out.back() == u'&')) {
        changed = true;
        continue;
      }
      if (c == u'=' && inName) {
        // Spaces before "=" were copied before it was known that "=" would follow, so they are
        // trimmed now: "& CITY =Kiel West" becomes "&CITY=Kiel West". The lower bound protects the
        // part before the list.
        std::size_t trimmed = out.size();
        while (trimmed > range->first && IsSpace(out[trimmed - 1])) --trimmed;
        changed |= trimmed != out.size();
        out.resize(trimmed);
        inName = false;
      }
      if (c == u'&') inName = true;
      out += c;
    }
    if (!changed) return;
    link_ = out + link_.substr(range->second);
    Step("space-at-delimiter", {u"spaces after \"&\" or before \"=\" (from wrapping; a name holds none)",
                                u"Leerzeichen nach \"&\" oder vor \"=\" (vom Umbrechen; ein Name enthält keine)"});
  }

  // "%2 6" or "% 26": an escape broken by wrapping.
  void SpacesInsideEscapes() {
    std::u16string out;
    bool changed = false;
    for (std::size_t i = 0; i < link_.size(); ++i) {
      out += link_[i];
      if (link_[i] != u'%') continue;
      // Two hexadecimal digits with spaces before or between them.
      std::size_t j = i + 1;
      // Looks ahead with j only; if two digits don't turn up, i has not moved and the text after
      // "%" is copied as it was, as in "100% sure".
      std::u16string digits;
      bool skipped = false;
      while (j < link_.size() && digits.size() < 2) {
        if (IsHex(link_[j])) {
          digits += link_[j++];
        } else if (IsSpace(link_[j])) {
          while (j < link_.size() && IsSpace(link_[j])) ++j;
          skipped = true;
        } else {
          break;
        }
      }
      // An intact "%26" has skipped nothing and is copied by the following rounds.
      if (digits.size() == 2 && skipped) {
        out += digits;
        // The loop's ++i then lands on the character after the second digit.
        i = j - 1;
        changed = true;
      }
    }
    if (!changed) return;
    link_ = std::move(out);
    Step("space-in-escape", {u"a space inside a %XX escape (the link was wrapped in the middle of it)",
                             u"ein Leerzeichen in einer %XX-Folge (der Link wurde mitten darin umbrochen)"});
  }

  // ‘Müller’ in an SQL condition: a word processor's typographic quotes, which SQL does not know.
  void TypographicQuotesInCondition() {
    // Edit and list links carry their condition in the same fifth segment where new and view links
    // carry parameters, so this repair and the two at delimiters never touch the same kind of
    // link.
    const CallLink parsed = ParseCallLink(link_);
    if (parsed.segments.size() < 5 || (parsed.command != LinkCommand::kEdit && parsed.command != LinkCommand::kList))
      return;
    const std::u16string_view segment = parsed.segments[4];
    const std::size_t start = static_cast<std::size_t>(segment.data() - link_.data());
    // Worked on as a copy, so that start and the segment's old length still fit link_ when it is
    // put together again, though nine characters such as "%E2%80%98" shrink to one.
    std::u16string condition(segment);
    bool changed = false;
    for (const std::u16string_view quote :
         {u"‘", u"’", u"‚", u"%E2%80%98", u"%E2%80%99", u"%E2%80%9A", u"%e2%80%98", u"%e2%80%99", u"%e2%80%9a"}) {
      // Ends because the replacement holds none of the quotes searched for. Double typographic
      // quotes are not in the list and stay.
      for (std::size_t at; (at = condition.find(quote)) != std::u16string::npos;) {
        condition.replace(at, quote.size(), u"'");
        changed = true;
      }
    }
    if (!changed) return;
    link_ = link_.substr(0, start) + condition + link_.substr(start + segment.size());
    Step("typographic-quotes", {u"typographic quotes (‘ ’) in the condition, where SQL needs '",
                                u"typografische Anführungszeichen (‘ ’) in der Bedingung, wo SQL ' braucht"});
  }

  std::u16string link_;
  std::vector<RepairStep> steps_;
};

}  // namespace

bool LinkRepair::Certain() const {
  // True for an empty list as well, but RepairMangledLink returns no repair without at least one
  // step.
  return std::all_of(steps.begin(), steps.end(), [](const RepairStep& step) { return step.certain; });
}

std::optional<LinkRepair> RepairMangledLink(std::u16string_view link) {
  // The Repairer copies the text, so the view need only last for this call. A result may rest on a
  // guess; Certain() tells.
  return Repairer(link).Run();
}

std::optional<ManglingHint> TrailingPunctuationHint(std::u16string_view link) {
  if (link.empty()) return std::nullopt;
  const char16_t last = link.back();
  // "?" and ")" give no hint here, although Enclosing accepts both as punctuation after a closing
  // mark.
  if (std::u16string_view(u".,;:!").find(last) == std::u16string_view::npos) return std::nullopt;
  const std::u16string character(1, last);
  return ManglingHint{{u"the link ends in \"" + character +
                           u"\": where it stood at the end of a sentence, that is the sentence's, and the value or "
                           u"keyword before it arrives with it",
                       u"der Link endet auf \"" + character +
                           u"\": stand er am Ende eines Satzes, gehört das Zeichen zum Satz, und der Wert oder das "
                           u"Schlüsselwort davor kommt mit ihm an"},
                      std::u16string(link.substr(0, link.size() - 1))};
}

}  // namespace calllink
