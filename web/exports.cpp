// What the page's script calls. Arguments arrive as UTF-16 (JavaScript's own strings, so nothing is
// converted on the way in); the outputs leave as UTF-8, the bytes the console program writes.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "platform/format_settings.h"
#include "web/page_commands.h"

namespace {

// The last command's outputs, kept until the next command so that the script can read them.
std::string lastOut;
std::string lastErr;

}  // namespace

extern "C" {

// `language`: "en" or "de", the language of the texts for people in explain's JSON and build's notes.
EMSCRIPTEN_KEEPALIVE int calllink_run(int count, const char16_t* const* arguments, const char16_t* language) {
  calllink::Arguments list;
  for (int i = 0; i < count; ++i) list.emplace_back(arguments[i]);
  calllink::CommandOutput output;
  const std::optional<calllink::Language> chosen =
      language ? calllink::LanguageOfCode(language) : std::optional<calllink::Language>();
  if (!chosen) {
    lastOut.clear();
    lastErr = "calllink: the language is \"en\" or \"de\"\n";
    return calllink::kExitUsage;
  }
  const int exitCode = web::RunPageCommand(list, output, *chosen);
  lastOut = Utf16ToUtf8(output.out);
  lastErr = Utf16ToUtf8(output.err);
  return exitCode;
}

// The table of link commands, as JSON (web/page_commands.h); the page lists its commands from it.
EMSCRIPTEN_KEEPALIVE const char* calllink_commands() {
  static const std::string commands = Utf16ToUtf8(web::LinkCommandsJson());
  return commands.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* calllink_stdout() {
  return lastOut.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* calllink_stderr() {
  return lastErr.c_str();
}

// "float(...)" reads numbers with the separator of whoever clicks the link; the page lets its user say
// which that is.
EMSCRIPTEN_KEEPALIVE void calllink_set_decimal_separator(int separator) {
  platform::ProcessFormatSettings().decimalSeparator = static_cast<char16_t>(separator);
}

// The scheme registered where the page is installed (the installation's settings beside it): explain
// warns of a link of another scheme, as calllink.exe does.
EMSCRIPTEN_KEEPALIVE void calllink_set_registered_scheme(const char16_t* scheme) {
  web::SetRegisteredScheme(scheme);
}

}  // extern "C"
