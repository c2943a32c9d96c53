// The command line of the workbench page: calllink's explain and build, which need no registry, no
// files and no CRM, answered exactly as the console program answers them.
#pragma once

#include <string_view>

#include "calllink/command.h"

namespace web {

// "explain ..." and "build ..." as calllink runs them; "help" lists these two; any other command is a
// usage error that says the console program has it. `language`: the page's, for explain's JSON and
// build's verdict and notes.
int RunPageCommand(const calllink::Arguments& arguments, calllink::CommandOutput& output,
                   calllink::Language language = calllink::Language::kEnglish);

// The scheme the installation beside the page registered; from then on explain warns of a link of another
// scheme. An empty or invalid one: none (no warning).
void SetRegisteredScheme(std::u16string_view scheme);

// The table of link commands for the page's command list, as JSON:
// [{"word":"new","input":"items","target":"table","summary":"a new record, prefilled"},...]
std::u16string LinkCommandsJson();

}  // namespace web
