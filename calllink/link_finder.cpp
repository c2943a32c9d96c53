/*
 * Finds the links of one scheme in text, Markdown, HTML or mail and reports each with its line and
 * column in the file. FindLinks builds a Finder, whose Document method turns the bytes into text
 * by kind. Mail is first split into its parts and each text part is decoded. Through every
 * decoding step each byte or character keeps the offset of the file byte it came from, and Places
 * turns that offset into a position at the end. A new decoding step must therefore add one origin
 * for each unit it writes.
 */
#include "calllink/link_finder.h"

#include <algorithm>
#include <cstdint>

#include "base/hex.h"
#include "base/text.h"

namespace calllink {
namespace {

// Bytes taken out of the file (a mail part, decoded), each with the offset of the file byte it came from,
// so that a link found in them is placed where the file holds it.
struct MappedBytes {
  std::string bytes;
  // As long as bytes, entry for entry. Decoding may shorten the bytes, so an index into them is
  // not a file offset; only this value is.
  std::vector<std::uint32_t> origin;
};

struct MappedText {
  std::u16string text;
  // One entry for each UTF-16 unit, so a surrogate pair has two equal ones.
  std::vector<std::uint32_t> origin;
  std::vector<bool> fromEntity;  // HTML: the character was written as an entity, so it delimits nothing
};

// Needs begin <= end <= size. The origins are copied along with the bytes, so a slice of a slice
// still points into the file.
MappedBytes Slice(const MappedBytes& from, std::size_t begin, std::size_t end) {
  MappedBytes out;
  out.bytes.assign(from.bytes, begin, end - begin);
  out.origin.assign(from.origin.begin() + static_cast<std::ptrdiff_t>(begin),
                    from.origin.begin() + static_cast<std::ptrdiff_t>(end));
  return out;
}

// Whether the bytes are well-formed UTF-8 (then they are read so, else as Latin-1).
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const Utf8Lead info = ReadUtf8Lead(lead);
    // A sequence cut off by the end is not well-formed: a lead with one trailing byte at index 0
    // needs a size of at least 2.
    if (info.trailing == 0 || i + static_cast<std::size_t>(info.trailing) >= bytes.size()) return false;
    const unsigned char first = static_cast<unsigned char>(bytes[i + 1]);
    // The allowed range of the second byte depends on the lead, which is how overlong forms and
    // encoded surrogates are ruled out; later bytes only need 80 to BF.
    if (first < info.low || first > info.high) return false;
    for (int k = 2; k <= info.trailing; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += static_cast<std::size_t>(info.trailing) + 1;
  }
  return true;
}

void Push(MappedText& out, char32_t c, std::uint32_t origin) {
  if (c >= 0x10000) {
    // U+1F600 becomes 0xF600, whose upper ten bits (0x3D) give D83D and lower ten (0x200) give
    // DE00.
    c -= 0x10000;
    out.text += static_cast<char16_t>(0xD800 + (c >> 10));
    out.text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    out.origin.push_back(origin);
    out.origin.push_back(origin);
  } else {
    out.text += static_cast<char16_t>(c);
    out.origin.push_back(origin);
  }
}

// Never fails: a malformed sequence yields U+FFFD and decoding goes on, which matters when a mail
// declares UTF-8 but holds something else.
MappedText DecodeUtf8(const MappedBytes& in) {
  MappedText out;
  out.text.reserve(in.bytes.size());
  out.origin.reserve(in.bytes.size());
  const std::string& b = in.bytes;
  for (std::size_t i = 0; i < b.size();) {
    const unsigned char lead = static_cast<unsigned char>(b[i]);
    const std::uint32_t origin = in.origin[i];
    if (lead < 0x80) {
      Push(out, lead, origin);
      ++i;
      continue;
    }
    const Utf8Lead info = ReadUtf8Lead(lead);
    char32_t c = info.bits;
    std::size_t k = 1;
    bool good = info.trailing != 0;
    for (; good && k <= static_cast<std::size_t>(info.trailing); ++k) {
      if (i + k >= b.size()) {
        good = false;
        break;
      }
      const unsigned char next = static_cast<unsigned char>(b[i + k]);
      const bool inRange = k == 1 ? next >= info.low && next <= info.high : next >= 0x80 && next <= 0xBF;
      if (!inRange) {
        good = false;
        break;
      }
      // Each trailing byte adds six bits: for "ü" (C3 BC) the lead leaves 3, and 3 << 6 | 0x3C is
      // 0xFC.
      c = (c << 6) | (next & 0x3F);
    }
    Push(out, good ? c : 0xFFFD, origin);
    // After a full sequence k is its length. After a failure it counts the bytes accepted so far,
    // so the byte that did not fit is read again: E2 82 41 gives one U+FFFD and then "A".
    i += good ? k : std::max<std::size_t>(k, 1);
  }
  return out;
}

// Latin-1 and its Windows kin read alike for what a link holds.
MappedText DecodeLatin1(const MappedBytes& in) {
  MappedText out;
  out.text.reserve(in.bytes.size());
  // Through unsigned char, so that 0xE4 becomes U+00E4 even where char is signed. One byte makes
  // one character, so the origins can be taken over whole.
  for (const char byte : in.bytes) out.text += static_cast<char16_t>(static_cast<unsigned char>(byte));
  out.origin = in.origin;
  return out;
}

MappedText DecodeText(const MappedBytes& in, std::string_view charset) {
  MappedBytes body = in;
  if (body.bytes.starts_with("\xEF\xBB\xBF")) body = Slice(in, 3, in.bytes.size());
  // A declared charset decides, even if the bytes look different; only without one are they
  // examined. The comparison is exact, so the caller passes the name in lower case, as ReadHeader
  // delivers it.
  const bool utf8 = charset.empty() ? IsUtf8(body.bytes) : charset == "utf-8" || charset == "utf8";
  return utf8 ? DecodeUtf8(body) : DecodeLatin1(body);
}

// &amp;, &#38;, &#x26; and the named entities a link or the text around it may hold.
struct NamedEntity {
  std::u16string_view name;
  char16_t character;
};
constexpr NamedEntity kNamedEntities[] = {
    {u"amp", u'&'},     {u"lt", u'<'},      {u"gt", u'>'},      {u"quot", u'"'},    {u"apos", u'\''},
    {u"nbsp", 0x00A0},  {u"auml", u'ä'},    {u"ouml", u'ö'},    {u"uuml", u'ü'},    {u"Auml", u'Ä'},
    {u"Ouml", u'Ö'},    {u"Uuml", u'Ü'},    {u"szlig", u'ß'},   {u"eacute", u'é'},  {u"egrave", u'è'},
    {u"euro", 0x20AC},  {u"lsquo", 0x2018}, {u"rsquo", 0x2019}, {u"sbquo", 0x201A}, {u"ldquo", 0x201C},
    {u"rdquo", 0x201D}, {u"bdquo", 0x201E}, {u"laquo", u'«'},   {u"raquo", u'»'},   {u"ndash", 0x2013},
    {u"mdash", 0x2014}, {u"shy", 0x00AD},   {u"copy", u'©'},
};

// The entity at `at` ("&" ...";"): its character and length, or a length of 0.
std::size_t ReadEntity(std::u16string_view text, std::size_t at, char32_t& character) {
  const std::size_t semicolon = text.find(u';', at + 1);
  // The limit keeps a bare "&" in a link from pairing with a semicolon far behind it. The length
  // returned counts both ends: "&amp;" gives 5.
  if (semicolon == std::u16string_view::npos || semicolon - at > 12) return 0;
  const std::u16string_view body = text.substr(at + 1, semicolon - at - 1);
  if (body.size() >= 2 && body[0] == u'#') {
    const bool hexadecimal = body[1] == u'x' || body[1] == u'X';
    const std::u16string_view digits = body.substr(hexadecimal ? 2 : 1);
    if (digits.empty()) return 0;
    char32_t value = 0;
    for (const char16_t d : digits) {
      const int v = hexadecimal ? HexDigitValue(d) : (d >= u'0' && d <= u'9' ? d - u'0' : -1);
      if (v < 0) return 0;
      value = value * (hexadecimal ? 16 : 10) + static_cast<char32_t>(v);
      // Checked after each digit, so the value never exceeds 0x10FFFF before the next
      // multiplication and cannot overflow 32 bits, however many digits follow.
      if (value > 0x10FFFF) return 0;
    }
    // Zero and lone surrogates are no characters of their own and become U+FFFD, so Push never
    // receives them.
    character = (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) ? 0xFFFD : value;
    return semicolon - at + 1;
  }
  for (const NamedEntity& entity : kNamedEntities) {
    // Case counts: "auml" and "Auml" are different letters. An unknown name returns 0 and its "&"
    // stays as text.
    if (body == entity.name) {
      character = entity.character;
      return semicolon - at + 1;
    }
  }
  return 0;
}

// A single pass, so "&amp;amp;" becomes "&amp;" and is not decoded again.
MappedText DecodeEntities(const MappedText& in) {
  MappedText out;
  out.text.reserve(in.text.size());
  out.origin.reserve(in.text.size());
  for (std::size_t i = 0; i < in.text.size();) {
    char32_t character = 0;
    const std::size_t length = in.text[i] == u'&' ? ReadEntity(in.text, i, character) : 0;
    if (length == 0) {
      out.text += in.text[i];
      out.origin.push_back(in.origin[i]);
      out.fromEntity.push_back(false);
      ++i;
      continue;
    }
    Push(out, character, in.origin[i]);
    // Push may have written one or two units; the resize marks just those as coming from an
    // entity, since the vector was as long as the text before.
    out.fromEntity.resize(out.text.size(), true);
    i += length;
  }
  return out;
}

bool IsWhite(char16_t c) {
  // Counts all control characters up to 0x20 as blanks, and the no-break space too, so a decoded
  // "&nbsp;" also ends a link in running text.
  return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000;
}
bool IsSchemeCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
         c == u'.';
}

// Where the file's lines begin, to place an offset as an editor shows it.
class Places {
 public:
  // Keeps only a view of the file, so the bytes must outlive this object.
  explicit Places(std::string_view file) : file_(file), utf8_(IsUtf8(file)) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < file.size(); ++i)
      if (file[i] == '\n') starts_.push_back(static_cast<std::uint32_t>(i + 1));
  }
  void Place(std::uint32_t offset, FoundLink& link) const {
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::uint32_t start = *(next - 1);
    link.line = static_cast<int>(next - starts_.begin());
    int column = 1;
    // Columns count UTF-16 units: in UTF-8 a trailing byte adds nothing, "ü" adds 1 and a lead
    // from F0 up adds 2 for its surrogate pair. In other files each byte is one column.
    for (std::uint32_t i = start; i < offset && i < file_.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(file_[i]);
      if (!utf8_)
        ++column;
      else if (byte < 0x80 || byte > 0xBF)
        column += byte >= 0xF0 ? 2 : 1;
    }
    link.column = column;
  }

 private:
  std::string_view file_;
  bool utf8_;
  std::vector<std::uint32_t> starts_;
};

class Finder {
 public:
  // The scheme is kept as a view and the results as a reference; both must live as long as the
  // Finder.
  Finder(std::string_view file, std::u16string_view scheme, std::vector<FoundLink>& out)
      : places_(file), scheme_(scheme), out_(out) {}

  void Document(std::string_view file, DocumentKind kind) {
    MappedBytes whole;
    whole.bytes.assign(file);
    whole.origin.resize(file.size());
    // At the start each byte is its own origin. Offsets have 32 bits, so the file must be smaller
    // than 4 GiB.
    for (std::size_t i = 0; i < file.size(); ++i) whole.origin[i] = static_cast<std::uint32_t>(i);
    switch (kind) {
      case DocumentKind::kMail: Mail(whole, 0); return;
      case DocumentKind::kHtml: Html(DecodeText(whole, {})); return;
      case DocumentKind::kText:
      case DocumentKind::kMarkdown: Text(DecodeText(whole, {})); return;
    }
  }

 private:
  // Each "scheme://" that no other scheme's letters run into.
  template <typename Found>
  void EachStart(const std::u16string& text, Found found) {
    const std::size_t length = scheme_.size();
    for (std::size_t at = text.find(u"://"); at != std::u16string::npos; at = text.find(u"://", at + 3)) {
      if (at < length) continue;
      const std::size_t start = at - length;
      if (!EqualsIgnoringAsciiCase(std::u16string_view(text).substr(start, length), scheme_)) continue;
      if (start > 0 && IsSchemeCharacter(text[start - 1])) continue;
      found(start);
    }
  }

  void Report(const MappedText& in, std::size_t start, std::size_t end) {
    if (end <= start + scheme_.size() + 3) return;
    FoundLink link;
    link.link = in.text.substr(start, end - start);
    places_.Place(in.origin[start], link);
    out_.push_back(std::move(link));
  }

  // Where a link ends that stands in running text, as a reader's program makes it clickable: at a blank
  // or a bracket; <link> and <link|label> (chat tools) end at their ">" or "|", [label](link)
  // (Markdown) at its ")", "link" at its quote; the sentence's punctuation after it is not the link's.
  std::size_t EndInText(const MappedText& in, std::size_t start) const {
    const std::u16string& text = in.text;
    const char16_t before = start > 0 ? text[start - 1] : u'\0';
    std::size_t end = start;
    // Inside an explicit delimiter the end is known, so these early returns skip the trimming of
    // punctuation below.
    if (before == u'<') {
      while (end < text.size() && !IsWhite(text[end]) && text[end] != u'>' && text[end] != u'|') ++end;
      return end;
    }
    if (before == u'(' && start >= 2 && text[start - 2] == u']') {
      int depth = 0;
      for (; end < text.size() && !IsWhite(text[end]); ++end) {
        if (text[end] == u'(') ++depth;
        if (text[end] == u')' && depth-- == 0) break;
      }
      return end;
    }
    if (before == u'"') {
      while (end < text.size() && !IsWhite(text[end]) && text[end] != u'"') ++end;
      return end;
    }
    while (end < text.size() && !IsWhite(text[end]) &&
           std::u16string_view(u"<>\"`").find(text[end]) == std::u16string_view::npos)
      ++end;
    for (bool trimmed = true; trimmed && end > start;) {
      trimmed = false;
      const char16_t last = text[end - 1];
      if (std::u16string_view(u"?!.,:;*_~").find(last) != std::u16string_view::npos) {
        --end;
        trimmed = true;
      } else if (last == u')') {
        const auto link = std::u16string_view(text).substr(start, end - start);
        if (std::count(link.begin(), link.end(), u')') > std::count(link.begin(), link.end(), u'(')) {
          --end;
          trimmed = true;
        }
      }
    }
    return end;
  }

  void Text(const MappedText& in) {
    EachStart(in.text, [&](std::size_t start) { Report(in, start, EndInText(in, start)); });
  }

  // An attribute's value (href="...", data-link='...') ends at its own quote, whatever it holds; a link
  // in the page's text reads as in running text.
  void Html(const MappedText& raw) {
    // Entities are decoded before the search, so the "&amp;" in an attribute is reported as the
    // plain "&" a browser would follow.
    const MappedText in = DecodeEntities(raw);
    EachStart(in.text, [&](std::size_t start) {
      // The quote must stand in the page's source; one written as &quot; is text. Then, past any
      // blanks, a real "=" must come before it, otherwise the link counts as quoted running text.
      if (start > 0 && !in.fromEntity[start - 1] && (in.text[start - 1] == u'"' || in.text[start - 1] == u'\'')) {
        std::size_t equals = start - 1;
        while (equals > 0 && IsWhite(in.text[equals - 1])) --equals;
        if (equals > 0 && in.text[equals - 1] == u'=' && !in.fromEntity[equals - 1]) {
          const char16_t quote = in.text[start - 1];
          std::size_t end = start;
          while (end < in.text.size() && !(in.text[end] == quote && !in.fromEntity[end])) ++end;
          Report(in, start, end);
          return;
        }
      }
      Report(in, start, EndInText(in, start));
    });
  }

  // A MIME entity: its header, then a body that is more entities (multipart, message) or text.
  void Mail(const MappedBytes& entity, int depth) {
    // Bounds the recursion for mails nested in mails; deeper entities are skipped.
    if (depth > 16) return;
    const std::string& bytes = entity.bytes;
    // If no empty line is found, the whole entity counts as header and the body is empty.
    std::size_t bodyStart = bytes.size(), headerEnd = bytes.size();
    // A part may begin with its empty line: no header at all.
    if (bytes.starts_with("\r\n")) headerEnd = 0, bodyStart = 2;
    if (bytes.starts_with("\n")) headerEnd = 0, bodyStart = 1;
    // Looks for a line break directly followed by another, as LF LF or LF CR LF. The CR left at
    // the end of the last header line is removed by Trim. The test of headerEnd skips the search
    // when the empty line came first.
    for (std::size_t i = 0; headerEnd != 0 && i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      const std::size_t next = i + 1;
      if (next < bytes.size() && bytes[next] == '\n') {
        headerEnd = i;
        bodyStart = next + 1;
        break;
      }
      if (next + 1 < bytes.size() && bytes[next] == '\r' && bytes[next + 1] == '\n') {
        headerEnd = i;
        bodyStart = next + 2;
        break;
      }
    }
    std::string type, boundary, charset, encoding;
    ReadHeader(std::string_view(bytes).substr(0, headerEnd), type, boundary, charset, encoding);
    const MappedBytes body = Slice(entity, std::min(bodyStart, bytes.size()), bytes.size());

    if (type.starts_with("multipart/")) {
      // Without a boundary the parts cannot be told apart, so the entity yields no links.
      if (boundary.empty()) return;
      for (const MappedBytes& part : SplitParts(body, boundary)) Mail(part, depth + 1);
    } else if (type == "message/rfc822") {
      Mail(body, depth + 1);
    } else if (type.empty() || type.starts_with("text/")) {
      const MappedBytes decoded = encoding == "quoted-printable" ? QuotedPrintable(body)
                                  : encoding == "base64"         ? Base64(body)
                                                                 : body;
      // The transfer encoding is undone first, since the charset describes the bytes beneath it.
      const MappedText text = DecodeText(decoded, charset);
      if (type == "text/html")
        Html(text);
      else
        Text(text);
    }
  }

  static std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
  }
  // CR is trimmed at the end only, which is what turns a CR LF line split at its LF into the bare
  // line.
  static std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
  }

  // Content-Type (its type, boundary and charset) and Content-Transfer-Encoding, header lines unfolded.
  static void ReadHeader(std::string_view header, std::string& type, std::string& boundary, std::string& charset,
                         std::string& encoding) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < header.size()) {
      std::size_t end = header.find('\n', start);
      if (end == std::string_view::npos) end = header.size();
      const std::string_view line = Trim(header.substr(start, end - start));
      // Asks the untrimmed header, because Trim has already taken away the leading blank that
      // marks a continued line.
      const bool continued = start < header.size() && (header[start] == ' ' || header[start] == '\t');
      if (continued && !fields.empty())
        fields.back() += " " + std::string(line);
      else
        fields.emplace_back(line);
      start = end + 1;
    }
    for (const std::string& field : fields) {
      const std::size_t colon = field.find(':');
      if (colon == std::string::npos) continue;
      const std::string name = Lower(Trim(std::string_view(field).substr(0, colon)));
      const std::string_view value = Trim(std::string_view(field).substr(colon + 1));
      if (name == "content-transfer-encoding") encoding = Lower(value);
      if (name != "content-type") continue;
      std::size_t semicolon = value.find(';');
      type = Lower(Trim(value.substr(0, semicolon)));
      // Walks the parameters from one semicolon to the next. At the last one next is npos, and
      // substr cuts the oversized length at the end of the value.
      while (semicolon != std::string_view::npos) {
        const std::size_t next = value.find(';', semicolon + 1);
        const std::string_view parameter = Trim(value.substr(semicolon + 1, next - semicolon - 1));
        // Moves on before the continue below; otherwise a parameter without "=" would be read
        // forever.
        semicolon = next;
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = Lower(Trim(parameter.substr(0, equals)));
        std::string_view v = Trim(parameter.substr(equals + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // The boundary keeps its case, as SplitParts compares it exactly, while the charset is
        // lowered for DecodeText.
        if (key == "boundary") boundary = std::string(v);
        if (key == "charset") charset = Lower(v);
      }
    }
  }

  // The parts between "--boundary" lines, up to "--boundary--".
  static std::vector<MappedBytes> SplitParts(const MappedBytes& body, const std::string& boundary) {
    std::vector<MappedBytes> parts;
    const std::string marker = "--" + boundary;
    const std::string& b = body.bytes;
    std::size_t partStart = std::string::npos;
    for (std::size_t lineStart = 0; lineStart < b.size();) {
      std::size_t lineEnd = b.find('\n', lineStart);
      if (lineEnd == std::string::npos) lineEnd = b.size();
      const std::string_view line = Trim(std::string_view(b).substr(lineStart, lineEnd - lineStart));
      if (line == marker || line == marker + "--") {
        // Stays unset until the first boundary line, so text before it is not taken for a part.
        if (partStart != std::string::npos) {
          // The line break before the boundary line belongs to it.
          std::size_t partEnd = lineStart;
          if (partEnd > partStart && b[partEnd - 1] == '\n') --partEnd;
          // For "--b\r\nX\r\n--b--" the part starts at 5 and the closing line at 8; dropping LF
          // and CR leaves 5 to 6, just "X".
          if (partEnd > partStart && b[partEnd - 1] == '\r') --partEnd;
          parts.push_back(Slice(body, partStart, partEnd));
        }
        // The closing line ends the work, so whatever follows it is ignored.
        if (line != marker) return parts;
        partStart = std::min(lineEnd + 1, b.size());
      }
      lineStart = lineEnd + 1;
    }
    // A mail cut short has no closing line; its last part then runs to the end.
    if (partStart != std::string::npos && partStart < b.size()) parts.push_back(Slice(body, partStart, b.size()));
    return parts;
  }

  // "=XX" is a byte, "=" at the end of a line (spaces allowed before the break) a soft line break.
  static MappedBytes QuotedPrintable(const MappedBytes& in) {
    MappedBytes out;
    const std::string& b = in.bytes;
    for (std::size_t i = 0; i < b.size();) {
      if (b[i] == '=') {
        std::size_t j = i + 1;
        while (j < b.size() && (b[j] == ' ' || b[j] == '\t')) ++j;
        if (j < b.size() && b[j] == '\n') {
          i = j + 1;
          continue;
        }
        if (j + 1 < b.size() && b[j] == '\r' && b[j + 1] == '\n') {
          i = j + 2;
          continue;
        }
        // An "=" with only blanks behind it at the end of the body is dropped like a soft break.
        if (j == b.size()) break;
        // "=3D" gives 3 * 16 + 13 = 61, an "=" placed at the offset of the escape. An "=" without
        // two hex digits is kept as written.
        if (i + 2 < b.size() && HexDigitValue(static_cast<unsigned char>(b[i + 1])) >= 0 &&
            HexDigitValue(static_cast<unsigned char>(b[i + 2])) >= 0) {
          out.bytes += static_cast<char>(HexDigitValue(static_cast<unsigned char>(b[i + 1])) * 16 +
                                         HexDigitValue(static_cast<unsigned char>(b[i + 2])));
          out.origin.push_back(in.origin[i]);
          i += 3;
          continue;
        }
      }
      out.bytes += b[i];
      out.origin.push_back(in.origin[i]);
      ++i;
    }
    return out;
  }

  // Four characters of six bits make three bytes: "Y3Jt" gives "crm". All three take the origin of
  // the group's first character, so a link is placed where its group starts.
  static MappedBytes Base64(const MappedBytes& in) {
    MappedBytes out;
    std::uint32_t group = 0, groupOrigin = 0;
    int count = 0;
    for (std::size_t i = 0; i < in.bytes.size(); ++i) {
      const char c = in.bytes[i];
      int v = -1;
      if (c >= 'A' && c <= 'Z')
        v = c - 'A';
      else if (c >= 'a' && c <= 'z')
        v = c - 'a' + 26;
      else if (c >= '0' && c <= '9')
        v = c - '0' + 52;
      else if (c == '+')
        v = 62;
      else if (c == '/')
        v = 63;
      else if (c == '=')
        break;
      // Line breaks and foreign characters are skipped without touching the count, so a group may
      // span two lines.
      if (v < 0) continue;
      if (count == 0) groupOrigin = in.origin[i];
      group = (group << 6) | static_cast<std::uint32_t>(v);
      if (++count == 4) {
        for (int shift = 16; shift >= 0; shift -= 8) {
          out.bytes += static_cast<char>((group >> shift) & 0xFF);
          out.origin.push_back(groupOrigin);
        }
        group = 0;
        count = 0;
      }
    }
    // Two or three characters left: one or two more bytes.
    if (count >= 2) {
      // Shifts the short group to its full 24 bits, so the same shifts apply: "YQ" leaves 1552,
      // shifted by 12 it is 0x610000, and the top byte is "a". A single leftover character holds
      // fewer than eight bits and is ignored.
      group <<= 6 * (4 - count);
      for (int k = 0, shift = 16; k < count - 1; ++k, shift -= 8) {
        out.bytes += static_cast<char>((group >> shift) & 0xFF);
        out.origin.push_back(groupOrigin);
      }
    }
    return out;
  }

  Places places_;
  std::u16string_view scheme_;
  std::vector<FoundLink>& out_;
};

bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

DocumentKind DocumentKindOfName(std::u16string_view fileName) {
  for (const std::u16string_view html : {u".html", u".htm", u".xhtml"})
    if (EndsWithIgnoringCase(fileName, html)) return DocumentKind::kHtml;
  if (EndsWithIgnoringCase(fileName, u".eml")) return DocumentKind::kMail;
  if (EndsWithIgnoringCase(fileName, u".md") || EndsWithIgnoringCase(fileName, u".markdown"))
    return DocumentKind::kMarkdown;
  // Any other name, or one without an extension, is read as plain text.
  return DocumentKind::kText;
}

bool LooksBinary(std::string_view bytes) {
  // Looks at the first 8192 bytes only, so a large file is judged quickly. ASCII text in UTF-16
  // also counts as binary, because every other byte is zero.
  return bytes.substr(0, 8192).find('\0') != std::string_view::npos;
}

std::vector<FoundLink> FindLinks(std::string_view bytes, DocumentKind kind, std::u16string_view scheme) {
  std::vector<FoundLink> links;
  // An empty scheme would match in front of every "://".
  if (scheme.empty()) return links;
  Finder(bytes, scheme, links).Document(bytes, kind);
  return links;
}

}  // namespace calllink
