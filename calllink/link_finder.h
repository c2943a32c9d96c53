// The call links in a document as its reader would click them: in HTML (attribute values and text,
// entities decoded), in e-mail files (the MIME parts, quoted-printable and base64 decoded), in Markdown
// and in plain text. Each link comes with its place in the file as an editor shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calllink {

enum class DocumentKind { kText, kMarkdown, kHtml, kMail };

// By the file's extension: .html/.htm/.xhtml, .eml, .md/.markdown; everything else is text.
DocumentKind DocumentKindOfName(std::u16string_view fileName);

// A NUL byte among the first 8 KiB: no text a person writes links into.
bool LooksBinary(std::string_view bytes);

struct FoundLink {
  int line = 0;    // from 1
  int column = 0;  // from 1, in UTF-16 code units of the line as the file holds it
  std::u16string link;
};

// Every link of `scheme` (compared without case, followed by "://") in the file's bytes. The file is
// read as UTF-8, or as Latin-1 where it is no UTF-8; a mail part by its charset.
std::vector<FoundLink> FindLinks(std::string_view bytes, DocumentKind kind, std::u16string_view scheme);

}  // namespace calllink
