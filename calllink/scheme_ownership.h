// Whose a scheme's key is. A key is the launcher's only when this project wrote it and its command is
// still a launcher's: it carries the marker value that the MSI and "calllink register" write and its
// command starts the launcher the marker names (or this installation's, or it has none), or it has no
// marker and its command starts exactly this installation's launcher.exe. A marked key whose command
// another program rewrote is that program's; so is a command that merely ends in launcher.exe
// (C:\Games\Acme\launcher.exe).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calllink {

// The value that marks a scheme's key as written by this project; it holds the launcher's full path.
inline constexpr char16_t kOwnerMarkerName[] = u"Tarnvik.Launcher";

// A scheme's key as one hive holds it.
struct SchemeKey {
  bool exists = false;
  std::optional<std::u16string> marker;   // kOwnerMarkerName's value
  std::optional<std::u16string> command;  // shell\open\command's default value
};

enum class Owner {
  kNobody,   // no key
  kUs,       // written by this project (any installation of it)
  kAnother,  // any other key, with or without a command
};

Owner OwnerOf(const SchemeKey& key, std::u16string_view launcherPath);

// The program a command line starts as its writer meant it: for naming an owner in a message, and for a
// COM local server's file.
std::u16string ProgramOf(std::u16string_view command);

}  // namespace calllink
