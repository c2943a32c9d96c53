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

enum class RegistryStatus { kOk, kAccessDenied, kUnsupported, kFailed };

struct RegistryResult {
  RegistryStatus status = RegistryStatus::kOk;
  std::u16string message;  // the system's text when not kOk
};

// Whether this system has class registrations at all.
bool ClassesRegistryAvailable();

// The hive's name as people write it in reg.exe commands: HKCU\Software\Classes.
std::u16string ClassesHiveName(ClassesHive hive);

// A string value (REG_SZ; REG_EXPAND_SZ as stored) of a key below the hive's classes; an empty name reads
// the key's default value. None when the key or the value is missing or holds no string.
std::optional<std::u16string> ReadClassesString(ClassesHive hive, std::u16string_view key, std::u16string_view name);
bool ClassesKeyExists(ClassesHive hive, std::u16string_view key);
// The names of the keys right below the hive's classes.
std::vector<std::u16string> ClassesKeyNames(ClassesHive hive);

// Creates the key (and the keys above it) and sets a REG_SZ value.
RegistryResult WriteClassesString(ClassesHive hive, std::u16string_view key, std::u16string_view name,
                                  std::u16string_view value);
// Deletes the key with everything below it; a missing key is no error.
RegistryResult DeleteClassesKey(ClassesHive hive, std::u16string_view key);

}  // namespace platform
