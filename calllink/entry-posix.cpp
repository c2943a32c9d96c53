// The POSIX entry point of a console program: arguments arrive as UTF-8.
#include "base/text.h"
#include "calllink/main.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Utf8ToUtf16(argv[i]));
  return ConsoleMain(arguments);
}
