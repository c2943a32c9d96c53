#include "calllink/scheme_registration.h"

#include "calllink/paths.h"
#include "calllink/shell_command.h"

namespace calllink {
namespace {

constexpr char16_t kLauncherFileName[] = u"launcher.exe";

std::u16string CommandKey(std::u16string_view scheme) {
  return std::u16string(scheme) + u"\\shell\\open\\command";
}

class SystemStore : public ClassesStore {
 public:
  explicit SystemStore(platform::ClassesHive hive) : hive_(hive) {}
  std::u16string Name() const override { return platform::ClassesHiveName(hive_); }
  std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name) override {
    return platform::ReadClassesString(hive_, key, name);
  }
  bool KeyExists(std::u16string_view key) override { return platform::ClassesKeyExists(hive_, key); }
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

// The failure of a registry change, said so that the reader knows what to do.
int Failed(const ClassesStore& store, std::u16string_view scheme, const platform::RegistryResult& result,
           CommandOutput& output) {
  const std::u16string key = store.Name() + u"\\" + std::u16string(scheme);
  output.err += u"calllink: cannot change " + key + u": " + result.message + u"\n";
  if (result.status == platform::RegistryStatus::kAccessDenied) {
    output.err += store.Name().starts_with(u"HKLM")
                      ? u"Registering for all users (--all-users) needs an administrator: run calllink from a command "
                        u"prompt opened with \"Run as administrator\", or leave out --all-users to register for "
                        u"yourself only.\n"
                      : u"Your account may not change its own registrations here; ask your administrator.\n";
  }
  return kExitFailed;
}

// A key that exists but does not start a launcher belongs to another program.
bool BelongsToAnotherProgram(ClassesStore& store, std::u16string_view scheme, std::u16string* command) {
  *command = store.Read(CommandKey(scheme), u"").value_or(u"");
  return !StartsProgramNamed(*command, kLauncherFileName);
}

int RefuseForeign(const ClassesStore& store, std::u16string_view scheme, std::u16string_view command,
                  CommandOutput& output) {
  output.err += u"calllink: " + store.Name() + u"\\" + std::u16string(scheme) + u" belongs to another program";
  output.err += command.empty() ? u" (it starts no launcher)" : u" (it starts " + std::u16string(command) + u")";
  output.err += u"; nothing was changed. Choose another scheme with --scheme.\n";
  return kExitFailed;
}

}  // namespace

std::unique_ptr<ClassesStore> SystemClassesStore(platform::ClassesHive hive) {
  return std::make_unique<SystemStore>(hive);
}

int RegisterScheme(ClassesStore& store, std::u16string_view scheme, std::u16string_view launcherPath,
                   CommandOutput& output) {
  const std::u16string key(scheme);
  std::u16string command;
  if (store.KeyExists(key) && BelongsToAnotherProgram(store, scheme, &command))
    return RefuseForeign(store, scheme, command, output);

  // A fresh key: nothing of an earlier registration (another verb, another icon) stays behind.
  platform::RegistryResult result = store.DeleteTree(key);
  if (result.status != platform::RegistryStatus::kOk) return Failed(store, scheme, result, output);
  const struct {
    std::u16string key, name, value;
  } values[] = {
      {key, u"", u"URL:" + key},
      {key, u"URL Protocol", u""},
      {key + u"\\DefaultIcon", u"", std::u16string(launcherPath) + u",0"},
      {CommandKey(scheme), u"", LauncherOpenCommand(launcherPath)},
  };
  for (const auto& value : values) {
    result = store.Write(value.key, value.name, value.value);
    if (result.status != platform::RegistryStatus::kOk) {
      store.DeleteTree(key);  // no half registration
      return Failed(store, scheme, result, output);
    }
  }
  output.out += u"Registered " + key + u": links such as " + key + u"://edit/ADDRESS/0x... now start\n  " +
                LauncherOpenCommand(launcherPath) + u"\n  (" + store.Name() + u"\\" + key + u")\n";
  return kExitOk;
}

int UnregisterScheme(ClassesStore& store, std::u16string_view scheme, CommandOutput& output) {
  const std::u16string key(scheme);
  if (!store.KeyExists(key)) {
    output.out += u"Nothing to remove: " + store.Name() + u"\\" + key + u" does not exist.\n";
    return kExitOk;
  }
  std::u16string command;
  if (BelongsToAnotherProgram(store, scheme, &command)) return RefuseForeign(store, scheme, command, output);
  const platform::RegistryResult result = store.DeleteTree(key);
  if (result.status != platform::RegistryStatus::kOk) return Failed(store, scheme, result, output);
  output.out += u"Removed " + store.Name() + u"\\" + key + u": " + key + u": links no longer start the launcher.\n";
  return kExitOk;
}

}  // namespace calllink
