// The Windows entry point of a console program: the C runtime splits the command line by its usual rules.
#include "calllink/main.h"
#include "platform/text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(AsU16(argv[i]));
  return ConsoleMain(arguments);
}
