/*
 * Finds the texts of a link that would become lines of a component parameter text and throws at
 * the first one with a line break; which texts those are depends on the command.
 */
#include "launcher/line_checks.h"

#include <string>

#include "base/link_format.h"
#include "crm/statements.h"

void RequireSingleLineTexts(const CallLink& link) {
  if (!link.NamesCommand() || link.Shape() == LinkShape::kNavigator) return;
  RequireSingleLine(link.table, u"Der Tabellenname");
  const std::u16string& parameterText = link.parameterText;
  switch (link.command) {
    // Called for its check alone: the text it builds is dropped, and its throw on a line break is
    // what counts.
    case LinkCommand::kView: ComponentParameterText(parameterText); return;
    case LinkCommand::kEdit:
      // Only a condition becomes a line of the record list, so an identifier is passed over.
      if (!IsIdentifierText(parameterText)) RequireSingleLine(parameterText, u"Die Bedingung");
      return;
    case LinkCommand::kList: RequireSingleLine(parameterText, u"Die Bedingung"); return;
    case LinkCommand::kNew: {
      // The two values the new record's parameter text carries as lines of their own (new_record.h).
      const ParameterList items = ParseParameterList(parameterText);
      for (const std::u16string_view name :
           {std::u16string_view(u"TemplateGUID"), std::u16string_view(u"ITDWORKFLOWGUID")})
        RequireSingleLine(items.Value(name), u"Der Wert von " + std::u16string(name));
      return;
    }
    case LinkCommand::kNavigator:
    case LinkCommand::kUnknown: return;
  }
}
