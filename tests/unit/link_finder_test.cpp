// Finding call links in documents: where each one begins and ends in every kind of file, and its place.
#include "calllink/link_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace {

using calllink::DocumentKind;

struct Expected {
  int line, column;
  std::string link;
};

// Both overloads must write the same format, because the test compares their results as text. A
// mismatch then prints every link with its place, not just the first difference.
std::string Describe(const std::vector<calllink::FoundLink>& links) {
  std::string out;
  for (const auto& link : links)
    out += std::to_string(link.line) + ":" + std::to_string(link.column) + " " + Utf16ToUtf8(link.link) + "\n";
  return out;
}

std::string Describe(const std::vector<Expected>& links) {
  std::string out;
  for (const auto& link : links)
    out += std::to_string(link.line) + ":" + std::to_string(link.column) + " " + link.link + "\n";
  return out;
}

TEST(LinkFinder, FindsEachLinkAsItsReaderWouldClickIt) {
  // Columns count UTF-16 code units: in the line with "Äß😀 " the two letters take one unit each,
  // the emoji two and the blank one, so the link starts at column 6. In HTML and mail the place
  // refers to the undecoded file: the "=3D" before the quoted-printable link counts as three
  // characters, which puts the link at column 12, and an entity such as &uuml; counts with its
  // full length for the links after it.
  const struct {
    const char* what;
    DocumentKind kind;
    // Raw bytes of the file, not necessarily UTF-8: one case holds Latin-1 bytes, and its expected
    // link is the same text in UTF-8.
    std::string document;
    std::vector<Expected> links;
  } cases[] = {
      {"a sentence's full stop and comma are not the link's",
       DocumentKind::kText,
       "Open tarnvik://nav/Sales. Or tarnvik://nav/Kunden, then",
       {{1, 6, "tarnvik://nav/Sales"}, {1, 30, "tarnvik://nav/Kunden"}}},
      {"a closing parenthesis of the sentence goes, one of the link stays",
       DocumentKind::kText,
       "(tarnvik://edit/ADDRESS/0x0A) and (tarnvik://new/A?N=int(4))",
       {{1, 2, "tarnvik://edit/ADDRESS/0x0A"}, {1, 36, "tarnvik://new/A?N=int(4)"}}},
      {"quotes around a link; an SQL quote inside stays",
       DocumentKind::kText,
       "\"tarnvik://nav/Sales\" tarnvik://edit/ADDRESS/NAME='Kurz'",
       {{1, 2, "tarnvik://nav/Sales"}, {1, 23, "tarnvik://edit/ADDRESS/NAME='Kurz'"}}},
      {"the scheme without case; other schemes, and a scheme inside another, are none",
       DocumentKind::kText,
       "TARNVIK://nav/A https://x.org/tarnvik xtarnvik://nav/B tarnvik:/nav/C tarnvik://",
       {{1, 1, "TARNVIK://nav/A"}}},
      {"lines and columns count UTF-16 code units of the line",
       DocumentKind::kText,
       "first\nÄß😀 tarnvik://nav/Ü\r\n\ttarnvik://nav/B",
       {{2, 6, "tarnvik://nav/Ü"}, {3, 2, "tarnvik://nav/B"}}},
      {"Latin-1 text is read as Latin-1",
       DocumentKind::kText,
       "Gr\xFC\xDF tarnvik://nav/M\xFCller",
       {{1, 6, "tarnvik://nav/Müller"}}},
      {"Markdown: [label](link) ends at its parenthesis, <link> at its bracket",
       DocumentKind::kMarkdown,
       "- [Neu](tarnvik://new/A?N=int(4)) and <tarnvik://nav/Sales>",
       {{1, 9, "tarnvik://new/A?N=int(4)"}, {1, 40, "tarnvik://nav/Sales"}}},
      {"chat: <link|label> ends at the bar",
       DocumentKind::kText,
       "<tarnvik://nav/Vertrieb|Vertrieb>",
       {{1, 2, "tarnvik://nav/Vertrieb"}}},
      {"HTML: an attribute ends at its own quote, entities decoded",
       DocumentKind::kHtml,
       "<a href=\"tarnvik://new/A?N=a b&amp;C=&quot;x&quot;\">x</a>\n<a data-x = 'tarnvik://nav/S'>",
       {{1, 10, "tarnvik://new/A?N=a b&C=\"x\""}, {2, 14, "tarnvik://nav/S"}}},
      {"HTML: a link in the text ends at a tag or an entity's bracket",
       DocumentKind::kHtml,
       "<p>tarnvik://nav/M&uuml;ller</p> &lt;tarnvik://nav/S&gt; tarnvik://nav/T&#46;",
       {{1, 4, "tarnvik://nav/Müller"}, {1, 38, "tarnvik://nav/S"}, {1, 58, "tarnvik://nav/T"}}},
      {"mail: quoted-printable soft breaks and =3D undone; the place is the file's",
       DocumentKind::kMail,
       "Content-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
       "<a href=3D\"tarnvik://new/A?N=3DM%25C3%25=\r\nBCller&C=3DKiel\">x</a>\r\n",
       {{4, 12, "tarnvik://new/A?N=M%25C3%25BCller&C=Kiel"}}},
      {"mail: base64 and the charset of the part",
       DocumentKind::kMail,
       "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: base64\n\n"
       "dGFybnZpazovL25hdi9N/GxsZXI=\n",
       {{4, 1, "tarnvik://nav/Müller"}}},
      {"mail: nested multipart; an attachment is not read; a mail without MIME is text",
       DocumentKind::kMail,
       "Content-Type: multipart/mixed; boundary=\"b1\"\n\n--b1\nContent-Type: multipart/alternative;\n"
       " boundary=b2\n\n--b2\n\ntarnvik://nav/A\n--b2--\n--b1\nContent-Type: application/pdf\n\n"
       "tarnvik://nav/B\n--b1--\n",
       {{9, 1, "tarnvik://nav/A"}}},
      {"mail: a plain message",
       DocumentKind::kMail,
       "Subject: x\n\nsee tarnvik://nav/A.\n",
       {{3, 5, "tarnvik://nav/A"}}},
  };
  for (const auto& c : cases) {
    // Names the case in each failure message, since all cases fail on the same line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Describe(calllink::FindLinks(c.document, c.kind, u"tarnvik")), Describe(c.links));
  }
}

TEST(LinkFinder, AnotherSchemeIsFoundWhenAsked) {
  // The link of the other scheme is passed over but still counts for the place: its 15 characters
  // and the blank put the match at column 17.
  EXPECT_EQ(Describe(calllink::FindLinks("tarnvik://nav/A crmlink://nav/B", DocumentKind::kText, u"crmlink")),
            "1:17 crmlink://nav/B\n");
}

// The kind follows from the name's extension, ignoring case, and an unlisted extension means plain
// text.
TEST(LinkFinder, TellsTheKindOfADocumentByItsNameAndBinaryFilesByANul) {
  EXPECT_EQ(calllink::DocumentKindOfName(u"a/Index.HTM"), DocumentKind::kHtml);
  EXPECT_EQ(calllink::DocumentKindOfName(u"a/page.xhtml"), DocumentKind::kHtml);
  EXPECT_EQ(calllink::DocumentKindOfName(u"mail.EML"), DocumentKind::kMail);
  EXPECT_EQ(calllink::DocumentKindOfName(u"README.md"), DocumentKind::kMarkdown);
  EXPECT_EQ(calllink::DocumentKindOfName(u"notes.txt"), DocumentKind::kText);
  // A name without a dot has no extension, even when it spells one.
  EXPECT_EQ(calllink::DocumentKindOfName(u"html"), DocumentKind::kText);
  // The length is given because a conversion from the literal alone would stop at the NUL and
  // leave only "PNG".
  EXPECT_TRUE(calllink::LooksBinary(std::string("PNG\0x", 5)));
  EXPECT_FALSE(calllink::LooksBinary("tarnvik://nav/A"));
  // The NUL stands at index 8192, behind 8192 other bytes, and does not make the document binary.
  // This keeps the check to the start of a file, so a NUL far into a long text does not exclude
  // it.
  EXPECT_FALSE(calllink::LooksBinary(std::string(8192, 'a') + std::string(1, '\0')));
}

}  // namespace
