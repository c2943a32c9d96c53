// An explanation as plain text for a person: what the link is split into, where it goes, what the CRM
// receives, and the warnings with their fixes.
#pragma once

#include <string>

#include "calllink/explanation.h"
#include "platform/com/variant.h"

namespace calllink {

// In English, as calllink's command line speaks.
std::u16string RenderText(const Explanation& explanation);

// One value, typed, as a person reads it: BSTR "Müller", I4 42, DATE 2018-05-14T09:00:00.000, UI1[] 0A1B,
// VARIANT[] [BSTR "a", BSTR "b"], the missing-parameter marker, EMPTY.
std::u16string ValueText(const Variant& value);
// A text in double quotes, with \r, \n, \t, \" and \\ and other control characters as \u{...} escapes.
std::u16string QuotedText(std::u16string_view text);
// A text as it is but for \r, \n, \t and other control characters, written as escapes, and invisible
// characters (bidirectional controls, zero-width characters, the no-break space, ...) shown as <U+200F>:
// whatever a link holds cannot break or reorder the lines of the explanation, hide in them, or reach
// the terminal as a control sequence.
std::u16string Plain(std::u16string_view text);

}  // namespace calllink
