/*
 * Registers a URL scheme for the launcher in one hive of the registry's classes and removes it
 * again, through the ClassesStore interface. Both ways start by reading the scheme's key and
 * asking OwnerOf whose it is, and a key of another program is not changed. The target hive is the
 * one written; the other is only read, because it too decides where links go. A list of remembered
 * schemes is kept in step with the keys: written last on registering, dropped after the key on
 * removal.
 */
#include "calllink/scheme_registration.h"

#include "calllink/explanation_text.h"
#include "calllink/scheme.h"
#include "calllink/shell_command.h"

namespace calllink {
namespace {

std::u16string CommandKey(std::u16string_view scheme) {
  return std::u16string(scheme) + u"\\shell\\open\\command";
}

// Passes each call on to the platform's registry functions with the hive fixed at construction;
// the functions below see only the interface.
class SystemStore : public ClassesStore {
 public:
  explicit SystemStore(platform::ClassesHive hive) : hive_(hive) {}
  std::u16string Name() const override { return platform::ClassesHiveName(hive_); }
  std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name) override {
    return platform::ReadClassesString(hive_, key, name);
  }
  bool KeyExists(std::u16string_view key) override { return platform::ClassesKeyExists(hive_, key); }
  std::vector<std::u16string> SubkeyNames(std::u16string_view key) override {
    return platform::ClassesKeyNames(hive_, key);
  }
  platform::RegistryResult Write(std::u16string_view key, std::u16string_view name,
                                 std::u16string_view value) override {
    return platform::WriteClassesString(hive_, key, name, value);
  }
  platform::RegistryResult DeleteTree(std::u16string_view key) override {
    return platform::DeleteClassesKey(hive_, key);
  }

 private:
  platform::ClassesHive hive_;
};

// One subkey for each scheme: its name is what SchemesRegisteredByCalllink lists, its default
// value the launcher's path.
std::u16string RememberedKey(std::u16string_view scheme) {
  return std::u16string(kRegisteredSchemesKey) + u"\\" + std::u16string(scheme);
}

// Forgets that register wrote `scheme` here; the key of all of them goes with the last.
void Forget(ClassesStore& store, std::u16string_view scheme) {
  store.DeleteTree(RememberedKey(scheme));
  // Tested after the delete above, so the parent goes only when no other scheme is remembered.
  if (store.KeyExists(kRegisteredSchemesKey) && store.SubkeyNames(kRegisteredSchemesKey).empty())
    store.DeleteTree(kRegisteredSchemesKey);
}

bool IsMachineWide(const ClassesStore& store) {
  return store.Name().starts_with(u"HKLM");
}

// The failure of a registry change, said so that the reader knows what to do.
int Failed(const ClassesStore& store, std::u16string_view scheme, const platform::RegistryResult& result,
           CommandOutput& output) {
  output.err += u"calllink: cannot change " + SchemeKeyName(store, scheme) + u": " + Plain(result.message) + u"\n";
  if (result.status == platform::RegistryStatus::kAccessDenied) {
    output.err += IsMachineWide(store)
                      ? u"Registering for all users (--all-users) needs an administrator: run calllink from a command "
                        u"prompt opened with \"Run as administrator\", or leave out --all-users to register for "
                        u"yourself only.\n"
                      : u"Your account may not change its own registrations here; ask your administrator.\n";
  }
  return kExitFailed;
}

// "HKLM\Software\Classes\zoommtg belongs to another program (it starts "C:\Zoom\Zoom.exe" "%1")".
std::u16string AnotherProgramsKey(const ClassesStore& store, std::u16string_view scheme, const SchemeKey& key) {
  return SchemeKeyName(store, scheme) + u" belongs to another program" +
         (key.command ? u" (it starts " + Plain(*key.command) + u")" : u" (it has no open command of the launcher)");
}

}  // namespace

std::unique_ptr<ClassesStore> SystemClassesStore(platform::ClassesHive hive) {
  return std::make_unique<SystemStore>(hive);
}

std::vector<std::u16string> SchemesRegisteredByCalllink(ClassesStore& store) {
  return store.SubkeyNames(kRegisteredSchemesKey);
}

std::u16string SchemeKeyName(const ClassesStore& store, std::u16string_view scheme) {
  return store.Name() + u"\\" + std::u16string(scheme);
}

SchemeKey ReadSchemeKey(ClassesStore& store, std::u16string_view scheme) {
  SchemeKey key;
  key.exists = store.KeyExists(scheme);
  // A missing key ends here with marker and command unset, which OwnerOf takes for nobody's; a key
  // that exists without either is another program's.
  if (!key.exists) return key;
  key.marker = store.Read(scheme, kOwnerMarkerName);
  key.command = store.Read(CommandKey(scheme), u"");
  return key;
}

std::optional<std::u16string> RegistrationRefusal(ClassesStore& target, ClassesStore& other, std::u16string_view scheme,
                                                  std::u16string_view launcherPath) {
  if (std::optional<std::u16string> refusal = SchemeRefusal(scheme)) return refusal;
  // Both hives count: Windows prefers the user's entry to the machine's, so a registration in one
  // could hide another program's in the other or be hidden by it. Nobody's key and the launcher's
  // own pass, which lets register run again.
  for (ClassesStore* store : {&target, &other}) {
    const SchemeKey key = ReadSchemeKey(*store, scheme);
    if (OwnerOf(key, launcherPath) == Owner::kAnother)
      return AnotherProgramsKey(*store, scheme, key) + u"; choose another scheme";
  }
  return std::nullopt;
}

int RegisterScheme(ClassesStore& target, ClassesStore& other, std::u16string_view scheme,
                   std::u16string_view launcherPath, CommandOutput& output) {
  // Every refusal comes before the first change, so the message can promise that nothing was
  // changed.
  if (std::optional<std::u16string> refusal = RegistrationRefusal(target, other, scheme, launcherPath)) {
    output.err += u"calllink register: " + *refusal + u". Nothing was changed.\n";
    return kExitFailed;
  }

  // The key is the launcher's or new: rewritten whole, so nothing of an earlier registration (another
  // verb, another icon) stays behind.
  const std::u16string key(scheme);
  // Runs for a new scheme too, so a store has to answer kOk when there is no key to delete.
  platform::RegistryResult result = target.DeleteTree(key);
  if (result.status != platform::RegistryStatus::kOk) return Failed(target, scheme, result, output);
  // Windows takes the key for a URL scheme only if URL Protocol exists, even empty. The remembered
  // entry stands last, so it is written only once the key is complete.
  const struct {
    std::u16string key, name, value;
  } values[] = {
      {key, u"", u"URL:" + key},
      {key, u"URL Protocol", u""},
      {key, kOwnerMarkerName, std::u16string(launcherPath)},
      {key + u"\\DefaultIcon", u"", std::u16string(launcherPath) + u",0"},
      {CommandKey(scheme), u"", LauncherOpenCommand(launcherPath)},
      // Remembered, so that build and explain know the scheme as this installation's.
      {RememberedKey(scheme), u"", std::u16string(launcherPath)},
  };
  for (const auto& value : values) {
    result = target.Write(value.key, value.name, value.value);
    if (result.status != platform::RegistryStatus::kOk) {
      // The old registration is already deleted by now, so a failed write does not bring it back.
      // The results of this cleanup are dropped; Failed reports the write that went wrong.
      target.DeleteTree(key);  // no half registration
      Forget(target, scheme);
      return Failed(target, scheme, result, output);
    }
  }
  output.out += u"Registered " + key + u": links such as " + key + u"://edit/ADDRESS/0x... now start\n  " +
                LauncherOpenCommand(launcherPath) + u"\n  (" + SchemeKeyName(target, scheme) + u")\n";
  return kExitOk;
}

int UnregisterScheme(ClassesStore& target, ClassesStore& other, std::u16string_view scheme,
                     std::u16string_view launcherPath, CommandOutput& output) {
  // Read before anything is deleted: the key is still needed for the message that names the other
  // program's command.
  const SchemeKey key = ReadSchemeKey(target, scheme);
  const Owner owner = OwnerOf(key, launcherPath);
  // What register remembered goes with the key, or where the key is gone; another program's key is left
  // alone with everything else (RegisteredSchemes counts a remembered scheme only while its key is ours).
  if (owner == Owner::kNobody) Forget(target, scheme);
  int exitCode = kExitOk;
  switch (owner) {
    case Owner::kNobody:
      output.out += u"Nothing to remove: " + SchemeKeyName(target, scheme) + u" does not exist.\n";
      break;
    case Owner::kAnother:
      output.err += u"calllink unregister: " + AnotherProgramsKey(target, scheme, key) + u"; it was left alone.\n";
      // No return here: the other hive is still reported on below.
      exitCode = kExitFailed;
      break;
    case Owner::kUs: {
      const platform::RegistryResult result = target.DeleteTree(scheme);
      // Leaves before Forget, so a key that could not be deleted stays remembered.
      if (result.status != platform::RegistryStatus::kOk) return Failed(target, scheme, result, output);
      Forget(target, scheme);
      output.out += u"Removed " + SchemeKeyName(target, scheme) + u": " + std::u16string(scheme) +
                    u": links no longer start the launcher from there.\n";
      break;
    }
  }
  // What the other hive holds still decides where the scheme's links go.
  const SchemeKey otherKey = ReadSchemeKey(other, scheme);
  // Only adds lines to the output: the exit code speaks for the target hive alone. After the
  // user's key is removed, for example, a launcher key in HKLM still starts the launcher, and the
  // reader is told to add --all-users.
  switch (OwnerOf(otherKey, launcherPath)) {
    case Owner::kNobody: break;
    case Owner::kAnother: output.out += u"Left alone: " + AnotherProgramsKey(other, scheme, otherKey) + u".\n"; break;
    case Owner::kUs:
      output.out += u"Left alone: " + SchemeKeyName(other, scheme) +
                    u" starts the launcher too; remove it with calllink " + u"unregister --scheme " +
                    std::u16string(scheme) +
                    (IsMachineWide(other) ? u" --all-users (as administrator)" : u" (without --all-users)") + u".\n";
      break;
  }
  return exitCode;
}

}  // namespace calllink
