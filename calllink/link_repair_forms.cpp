#include "calllink/link_repair_forms.h"

#include <algorithm>

#include "base/hex.h"
#include "base/text.h"

namespace calllink {
namespace {

bool IsHex(char16_t c) {
  return HexDigitValue(c) >= 0;
}

// A soft line break of quoted-printable: "=", perhaps spaces, then CR LF or LF; its length, or 0.
std::size_t SoftBreakAt(std::u16string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != u'=') return 0;
  std::size_t i = at + 1;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i < text.size() && text[i] == u'\n') return i + 1 - at;
  if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') return i + 2 - at;
  return 0;
}

void AppendAsUtf8(char16_t c, std::string& bytes) {
  bytes += Utf16ToUtf8(std::u16string_view(&c, 1));
}

// The closing bracket that ends the form at `close`, followed by nothing but a sentence's punctuation.
bool OnlyPunctuationAfter(std::u16string_view text, std::size_t close) {
  return text.substr(close + 1).find_first_not_of(u".,;:!?) ") == std::u16string_view::npos;
}

}  // namespace

// Every "=" of the link written "=3D", other bytes "=XX", and "=" at each line end: the link was copied
// from a mail's source in quoted-printable. Certain when soft line breaks show it; from "=3D" alone a
// guess, as a value may begin with "3D".
std::optional<FormRepair> UndoQuotedPrintable(std::u16string_view text) {
  bool soft = false, equals3D = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'=') continue;
    if (SoftBreakAt(text, i)) {
      soft = true;
    } else if (i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      equals3D |= text[i + 1] == u'3' && (text[i + 2] == u'D' || text[i + 2] == u'd');
    } else {
      return std::nullopt;  // a bare "=": no quoted-printable text
    }
  }
  if (!equals3D) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t brk = SoftBreakAt(text, i)) {
      i += brk;
    } else if (text[i] == u'=') {
      bytes += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 3;
    } else {
      AppendAsUtf8(text[i], bytes);
      ++i;
    }
  }
  std::u16string decoded = Utf8ToUtf16(bytes);
  // Decoded, it reads as quoted-printable again ("=3D3D"): encoded twice, or a value that begins so;
  // decoded to the end, and a guess.
  if (std::optional<FormRepair> again = UndoQuotedPrintable(decoded)) return FormRepair{std::move(again->link), false};
  return FormRepair{std::move(decoded), soft};
}

// https://<gateway>/v3/__<link>__;<base64>!!<token>$: a mail gateway's rewriting, in which characters of
// the link are written "*" and listed, base64-encoded, after "__;"; "**" and a letter stand for a run of
// them (B for 3, C for 4, ...). Certain when the list fills every "*" exactly.
std::optional<FormRepair> UndoGatewayRewrite(std::u16string_view text) {
  if (!StartsWithIgnoringAsciiCase(text, u"https://") && !StartsWithIgnoringAsciiCase(text, u"http://"))
    return std::nullopt;
  const std::size_t open = text.find(u"/v3/__");
  if (open == std::u16string_view::npos) return std::nullopt;
  const std::size_t start = open + 6;
  const std::size_t close = text.find(u"__;", start);
  if (close == std::u16string_view::npos) return std::nullopt;
  const std::size_t bang = text.find(u'!', close + 3);
  const std::u16string_view encoded =
      text.substr(close + 3, bang == std::u16string_view::npos ? text.size() : bang - close - 3);

  std::string bytes;
  std::uint32_t group = 0;
  int count = 0;
  bool wellFormed = true;
  for (const char16_t c : encoded) {
    int v = -1;
    if (c >= u'A' && c <= u'Z')
      v = c - u'A';
    else if (c >= u'a' && c <= u'z')
      v = c - u'a' + 26;
    else if (c >= u'0' && c <= u'9')
      v = c - u'0' + 52;
    else if (c == u'-' || c == u'+')
      v = 62;
    else if (c == u'_' || c == u'/')
      v = 63;
    else if (c == u'=')
      break;
    if (v < 0) {
      wellFormed = false;
      continue;
    }
    group = (group << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      for (int shift = 16; shift >= 0; shift -= 8) bytes += static_cast<char>((group >> shift) & 0xFF);
      group = 0;
      count = 0;
    }
  }
  if (count >= 2) {
    group <<= 6 * (4 - count);
    for (int k = 0, shift = 16; k < count - 1; ++k, shift -= 8) bytes += static_cast<char>((group >> shift) & 0xFF);
  } else if (count == 1) {
    wellFormed = false;
  }
  const std::u16string replaced = Utf8ToUtf16(bytes);

  constexpr std::u16string_view kRunLengths = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::u16string link;
  std::size_t next = 0;
  bool filled = true;
  const std::u16string_view body = text.substr(start, close - start);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != u'*') {
      link += body[i];
      continue;
    }
    std::size_t run = 1;
    if (i + 2 < body.size() && body[i + 1] == u'*') {
      const std::size_t index = kRunLengths.find(body[i + 2]);
      if (index != std::u16string_view::npos) {
        run = index + 2;
        i += 2;
      }
    }
    for (std::size_t k = 0; k < run; ++k) {
      if (next < replaced.size()) {
        link += replaced[next++];
      } else {
        link += u'*';
        filled = false;
      }
    }
  }
  return FormRepair{link, wellFormed && filled && next == replaced.size()};
}

// <link|label>: a chat tool's link with the text it shows.
std::optional<FormRepair> UndoChatLink(std::u16string_view text) {
  if (text.empty() || text[0] != u'<') return std::nullopt;
  const std::size_t bar = text.find(u'|');
  const std::size_t close = text.rfind(u'>');
  if (bar == std::u16string_view::npos || close == std::u16string_view::npos || bar > close) return std::nullopt;
  if (!OnlyPunctuationAfter(text, close) || text.substr(1, bar - 1).find(u"://") == std::u16string_view::npos)
    return std::nullopt;
  return FormRepair{std::u16string(text.substr(1, bar - 1)), true};
}

// [label](link): a wiki's or chat tool's link with the text it shows.
std::optional<FormRepair> UndoMarkdownLink(std::u16string_view text) {
  if (text.empty() || text[0] != u'[') return std::nullopt;
  const std::size_t middle = text.find(u"](");
  if (middle == std::u16string_view::npos) return std::nullopt;
  const std::size_t start = middle + 2;
  // The link's own parentheses are balanced; the one that closes the form is the first left over.
  int depth = 0;
  std::size_t close = std::u16string_view::npos;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == u'(') ++depth;
    if (text[i] == u')' && depth-- == 0) {
      close = i;
      break;
    }
  }
  if (close == std::u16string_view::npos || !OnlyPunctuationAfter(text, close)) return std::nullopt;
  std::u16string_view link = text.substr(start, close - start);
  // [label](link "title")
  const std::size_t title = link.find(u" \"");
  if (title != std::u16string_view::npos && link.back() == u'"') link = link.substr(0, title);
  if (link.find(u"://") == std::u16string_view::npos) return std::nullopt;
  return FormRepair{std::u16string(link), true};
}

// "... (see tarnvik://nav/L)." : a full stop after a ")" that opens nothing in the link. The ")" is the
// sentence's; so most likely is the "." after it, but a value may end in both: a guess.
std::optional<FormRepair> UndoSentencePunctuation(std::u16string_view text) {
  std::size_t end = text.size();
  while (end > 0 && std::u16string_view(u".,;:!?").find(text[end - 1]) != std::u16string_view::npos) --end;
  if (end == text.size() || end == 0 || text[end - 1] != u')') return std::nullopt;
  const std::u16string_view link = text.substr(0, end);
  if (std::count(link.begin(), link.end(), u')') <= std::count(link.begin(), link.end(), u'(')) return std::nullopt;
  return FormRepair{std::u16string(link), false};
}

std::span<const RepairForm> RepairForms() {
  static constexpr RepairForm kForms[] = {
      {"quoted-printable",
       u"quoted-printable mail text: \"=\" written =3D, other bytes =XX, \"=\" at the end of each line",
       u"Quoted-Printable-Text einer Mail: \"=\" als =3D geschrieben, andere Bytes als =XX, \"=\" am Ende jeder Zeile",
       UndoQuotedPrintable},
      {"gateway-rewrite",
       u"a mail gateway rewrote the link as /v3/__link__;...$, with characters of it written * and listed after __;",
       u"ein Mail-Gateway hat den Link als /v3/__link__;...$ umgeschrieben, Zeichen darin als * geschrieben und nach "
       u"__; aufgeführt",
       UndoGatewayRewrite},
      {"chat-link", u"a chat tool's <link|label>: the label after | is not the link's",
       u"<link|label> eines Chat-Programms: die Beschriftung nach | gehört nicht zum Link", UndoChatLink},
      {"markdown-link", u"a wiki's [label](link): only what stands in the parentheses is the link",
       u"[label](link) eines Wikis: nur was in den runden Klammern steht, ist der Link", UndoMarkdownLink},
      {"sentence-punctuation",
       u"a sentence's \")\" and punctuation after the link: most likely not the link's, but a value may end so",
       u"ein \")\" und Satzzeichen eines Satzes nach dem Link: höchstwahrscheinlich nicht die des Links, aber ein "
       u"Wert kann so enden",
       UndoSentencePunctuation},
  };
  return kForms;
}

}  // namespace calllink
