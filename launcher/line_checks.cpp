#include "launcher/line_checks.h"

#include <string>

#include "base/link_format.h"
#include "base/text.h"
#include "crm/statements.h"

void RequireSingleLineTexts(const std::vector<std::u16string_view>& segments) {
  if (segments.size() < 4 || EqualsIgnoringAsciiCase(segments[2], u"nav")) return;
  const std::u16string_view command = segments[2], table = segments[3];
  RequireSingleLine(table, u"Der Tabellenname");
  const std::u16string parameterText = segments.size() >= 5 ? PercentDecode(segments[4]) : std::u16string();
  if (EqualsIgnoringAsciiCase(command, u"view")) {
    ComponentParameterText(parameterText);
  } else if (EqualsIgnoringAsciiCase(command, u"edit")) {
    if (!StartsWithIgnoringAsciiCase(parameterText, u"0x")) RequireSingleLine(parameterText, u"Die Bedingung");
  } else if (EqualsIgnoringAsciiCase(command, u"new")) {
    // The two values the new record's parameter text carries as lines of their own (new_record.h).
    const ParameterList items = ParseParameterList(parameterText);
    for (const std::u16string_view name :
         {std::u16string_view(u"TemplateGUID"), std::u16string_view(u"ITDWORKFLOWGUID")})
      RequireSingleLine(items.Value(name), u"Der Wert von " + std::u16string(name));
  }
}
