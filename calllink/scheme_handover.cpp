/*
 * Carries another program's scheme values across an uninstall as text. SchemeValuesToKeep reads
 * them, EncodeKeptSchemeValues and DecodeKeptSchemeValues turn them into a string and back, and
 * RestoreSchemeValues writes them. One table of places drives all four, so a value added there is
 * read, carried and written alike.
 */
#include "calllink/scheme_handover.h"

#include "calllink/action_data.h"
#include "calllink/scheme.h"

namespace calllink {
namespace {

constexpr char16_t kUserHive[] = u"HKCU";
constexpr char16_t kMachineHive[] = u"HKLM";

// Each kept value: its key below the scheme's, its name, and where the struct holds it.
struct ValuePlace {
  std::u16string_view subkey;  // empty: the scheme's key itself
  std::u16string_view name;    // empty: the default value
  std::optional<std::u16string> KeptSchemeValues::*member;
};
// The order is part of the encoded text: the values follow hive and scheme as fields 2 to 5,
// counted from 0, and decoding finds them by position.
constexpr ValuePlace kValuePlaces[] = {
    {u"", u"", &KeptSchemeValues::name},
    {u"", u"URL Protocol", &KeptSchemeValues::urlProtocol},
    {u"\\DefaultIcon", u"", &KeptSchemeValues::icon},
    {u"\\shell\\open\\command", u"", &KeptSchemeValues::command},
};

std::u16string KeyOf(std::u16string_view scheme, const ValuePlace& place) {
  return std::u16string(scheme) + std::u16string(place.subkey);
}

}  // namespace

std::optional<KeptSchemeValues> SchemeValuesToKeep(ClassesStore& store, platform::ClassesHive hive,
                                                   std::u16string_view scheme, std::u16string_view launcherPath) {
  // The scheme is tested first, as it becomes a key path in the read that follows.
  if (SchemeProblem(scheme) || OwnerOf(ReadSchemeKey(store, scheme), launcherPath) != Owner::kAnother)
    return std::nullopt;
  KeptSchemeValues values;
  values.hive = hive;
  values.scheme = std::u16string(scheme);
  for (const ValuePlace& place : kValuePlaces) values.*place.member = store.Read(KeyOf(scheme, place), place.name);
  return values;
}

std::u16string EncodeKeptSchemeValues(const KeptSchemeValues& values) {
  ActionFields fields = {values.hive == platform::ClassesHive::kMachine ? kMachineHive : kUserHive, values.scheme};
  // Pushed as optionals, because a missing value and an empty one differ: URL Protocol is usually
  // present and empty.
  for (const ValuePlace& place : kValuePlaces) fields.push_back(values.*place.member);
  return EncodeActionData(fields);
}

std::optional<KeptSchemeValues> DecodeKeptSchemeValues(std::u16string_view data) {
  const std::optional<ActionFields> fields = DecodeActionData(data);
  // Exactly six fields, of which hive and scheme must be present; the four values may be missing.
  if (!fields || fields->size() != 2 + std::size(kValuePlaces) || !(*fields)[0] || !(*fields)[1]) return std::nullopt;
  KeptSchemeValues values;
  if (*(*fields)[0] == kMachineHive) {
    values.hive = platform::ClassesHive::kMachine;
  } else if (*(*fields)[0] == kUserHive) {
    values.hive = platform::ClassesHive::kUser;
  } else {
    return std::nullopt;
  }
  values.scheme = *(*fields)[1];
  if (SchemeProblem(values.scheme)) return std::nullopt;
  for (std::size_t i = 0; i < std::size(kValuePlaces); ++i) values.*kValuePlaces[i].member = (*fields)[2 + i];
  return values;
}

std::vector<std::u16string> RestoreSchemeValues(ClassesStore& store, const KeptSchemeValues& values) {
  std::vector<std::u16string> failures;
  for (const ValuePlace& place : kValuePlaces) {
    const std::optional<std::u16string>& value = values.*place.member;
    // A value that was missing is skipped, neither written empty nor deleted.
    if (!value) continue;
    const std::u16string key = KeyOf(values.scheme, place);
    const platform::RegistryResult result = store.Write(key, place.name, *value);
    // A failure is noted and the loop goes on, so one refused value does not cost the others.
    if (result.status != platform::RegistryStatus::kOk)
      failures.push_back(store.Name() + u"\\" + key + u" \"" +
                         std::u16string(place.name.empty() ? u"(default)" : place.name) + u"\": " + result.message);
  }
  return failures;
}

}  // namespace calllink
