// The system's class registrations (Software\Classes): where URL schemes and COM servers are registered.
// POSIX has no such registry: reads find nothing and writes answer kUnsupported.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ClassesHive {
  kUser,     // HKEY_CURRENT_USER\Software\Classes: the user's own, no administrator needed
  kMachine,  // HKEY_LOCAL_MACHINE\Software\Classes: every user's, administrators only
};

// The two views of the class registrations on 64-bit Windows: 64-bit programs see one, 32-bit programs
// the other for the keys Windows keeps apart for them (CLSID among them; URL schemes are shared). 32-bit
// Windows has the 32-bit one only. The functions without a view read and write the process's own.
enum class RegistryView { k64Bit, k32Bit };

enum class RegistryStatus { kOk, kAccessDenied, kUnsupported, kFailed };

struct RegistryResult {
  RegistryStatus status = RegistryStatus::kOk;
  std::u16string message;  // the system's text when not kOk
};

// Whether this system has class registrations at all.
bool ClassesRegistryAvailable();

// The hive's name as people write it in reg.exe commands: HKCU\Software\Classes.
std::u16string ClassesHiveName(ClassesHive hive);

// The views this system has: both on 64-bit Windows, the 32-bit one on 32-bit Windows, none on POSIX.
std::vector<RegistryView> ClassesRegistryViews();
// A key of a view as regedit shows it to people: HKLM\Software\Classes\WOW6432Node\CLSID\... for
// the 32-bit view of 64-bit Windows.
std::u16string ClassesKeyName(ClassesHive hive, RegistryView view, std::u16string_view key);

// A string value (REG_SZ; REG_EXPAND_SZ as stored) of a key below the hive's classes; an empty name reads
// the key's default value. None when the key or the value is missing or holds no string.
std::optional<std::u16string> ReadClassesString(ClassesHive hive, std::u16string_view key, std::u16string_view name);
// The same from the given view. A hive that keeps no classes apart for 32-bit programs (no WOW6432Node
// key: Wine's user classes) has nothing in the 32-bit view.
std::optional<std::u16string> ReadClassesString(ClassesHive hive, RegistryView view, std::u16string_view key,
                                                std::u16string_view name);
bool ClassesKeyExists(ClassesHive hive, std::u16string_view key);
// The names of the keys right below `under` in the hive's classes (right below the classes themselves
// when it is empty); none when it does not exist.
std::vector<std::u16string> ClassesKeyNames(ClassesHive hive, std::u16string_view under = {});

// Creates the key (and the keys above it) and sets a REG_SZ value.
RegistryResult WriteClassesString(ClassesHive hive, std::u16string_view key, std::u16string_view name,
                                  std::u16string_view value);
// Deletes the key with everything below it; a missing key is no error.
RegistryResult DeleteClassesKey(ClassesHive hive, std::u16string_view key);

}  // namespace platform
