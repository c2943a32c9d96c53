// Whole forms in which other programs carry a link, each undone as a whole: a quoted-printable mail
// body, a mail gateway's "/v3/__link__;...!...$" rewriting, a chat tool's <link|label>, a wiki's
// [label](link), and a sentence's punctuation after a bracket that closes nothing of the link. Each
// says whether its answer is certain (the form leaves no other reading) or a guess, which a person must
// confirm before the repaired link is called good.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calllink {

struct FormRepair {
  std::u16string link;
  bool certain = true;
};

struct RepairForm {
  const char* code;         // stable, for scripts: "quoted-printable", ...
  const char16_t* message;  // what happened to the link
  const char16_t* germanMessage;
  std::optional<FormRepair> (*undo)(std::u16string_view text);
};

// In the order they are tried, before the brackets and blanks the other repairs undo.
std::span<const RepairForm> RepairForms();

std::optional<FormRepair> UndoQuotedPrintable(std::u16string_view text);
std::optional<FormRepair> UndoGatewayRewrite(std::u16string_view text);
std::optional<FormRepair> UndoChatLink(std::u16string_view text);
std::optional<FormRepair> UndoMarkdownLink(std::u16string_view text);
std::optional<FormRepair> UndoSentencePunctuation(std::u16string_view text);

}  // namespace calllink
