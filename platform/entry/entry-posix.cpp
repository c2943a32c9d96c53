// The POSIX entry point of the development build.
#include "platform/entry/entry.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  std::optional<std::u16string> firstArgument;
  if (argc > 1) firstArgument = Utf8ToUtf16(argv[1]);
  return LauncherMain(firstArgument);
}
