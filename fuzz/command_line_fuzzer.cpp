// SplitCommandLine: quotes never reach an argument, neither do NULs; only the program name may be empty;
// arguments without separators, joined with spaces, split into the same arguments again.
#include "fuzz/fuzz_input.h"
#include "platform/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view line) {
    const std::vector<std::u16string> arguments = platform::SplitCommandLine(line);
    std::size_t length = 0;
    bool plain = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const std::u16string& argument = arguments[i];
      FUZZ_CHECK(argument.find(u'"') == std::u16string::npos, line);
      FUZZ_CHECK(argument.find(u'\0') == std::u16string::npos, line);
      FUZZ_CHECK(i == 0 || !argument.empty(), line);
      length += argument.size();
      plain = plain && !argument.empty();
      for (const char16_t c : argument) plain = plain && c > 32;
    }
    FUZZ_CHECK(length <= line.size(), line);
    if (!plain) return;
    std::u16string joined;
    for (const std::u16string& argument : arguments) joined.append(joined.empty() ? u"" : u" ").append(argument);
    FUZZ_CHECK(platform::SplitCommandLine(joined) == arguments, line);
  });
  return 0;
}
