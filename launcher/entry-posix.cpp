// The POSIX entry point of the development build.
#include "base/text.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
  // As on Windows, where an argument written "" counts as none, an empty argument is passed over.
  std::optional<std::u16string> firstArgument;
  for (int i = 1; i < argc && !firstArgument; ++i)
    if (argv[i][0] != '\0') firstArgument = Utf8ToUtf16(argv[i]);
  return LauncherMain(firstArgument);
}
