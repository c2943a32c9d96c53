#include "logging/logger.h"

#include <mutex>
#include <optional>

#include "base/display_text.h"
#include "base/error.h"
#include "base/text.h"
#include "logging/date_time_format.h"
#include "platform/ansi_code_page.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/format_settings.h"
#include "platform/module_path.h"
#include "platform/profile.h"

namespace {

int logLevel = kLogError;
std::u16string logFilePath;
std::mutex logLock;

// A web page may start the launcher with a link of any length, as often as it likes: one message
// adds at most this many characters (escapes included) to the log, and the cut says how long it was.
constexpr std::size_t kLoggedMessageLimit = 4096;

void WriteLine(std::u16string_view separator, std::u16string_view text) {
  std::u16string line = DateTimeToText(platform::LocalNow(), platform::ProcessFormatSettings());
  line += separator;
  // Messages quote link text, so control characters are escaped: one message stays one line.
  if (AppendControlsEscaped(line, text, kLoggedMessageLimit) < text.size())
    line += u"... [gekürzt, " + Utf8ToUtf16(std::to_string(text.size())) + u" Zeichen]";
  line += u"\r\n";
  WriteLogLine(platform::ToAnsiCodePage(line));
}

}  // namespace

std::optional<int> LogLevelFromText(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  if (EqualsIgnoringAsciiCase(text, u"DEBUG")) return kLogDebug;
  if (EqualsIgnoringAsciiCase(text, u"INFO")) return kLogInfo;
  if (EqualsIgnoringAsciiCase(text, u"WARN")) return kLogWarn;
  if (EqualsIgnoringAsciiCase(text, u"ERROR")) return kLogError;
  return std::nullopt;
}

std::u16string ExpandLogFilePath(std::u16string_view path) {
  if (path.find(u'%') != std::u16string_view::npos) {
    if (std::optional<std::u16string> expanded = platform::ExpandEnvironmentVariables(path))
      return std::move(*expanded);
  }
  return std::u16string(path);
}

std::u16string ModuleFileName() {
  return platform::ModulePath();
}

void LoadLogConfig(std::u16string_view iniPath) {
  if (!platform::FileExists(iniPath))
    platform::DebugOutputWide(u"Konfigurationsdatei nicht gefunden: " + std::u16string(iniPath));
  const std::u16string level = platform::ReadProfileString(iniPath, u"Logging", u"Level", u"ERROR");
  logLevel = LogLevelFromText(level).value_or(kLogError);
  logFilePath = ExpandLogFilePath(platform::ReadProfileString(iniPath, u"Logging", u"FilePath", u""));
}

void LogDebug(std::u16string_view text) {
  if (logLevel <= kLogDebug) WriteLine(u": ", text);
}

void LogError(std::u16string_view text) {
  if (logLevel <= kLogError) WriteLine(u": ERROR - ", text);
}

void LogException(std::u16string_view context, const Error& error) {
  std::u16string text(context);
  text += u"; Exception: ";
  text += error.ClassName();
  text += u" / ";
  text += error.Message();
  LogError(text);
}

// Other processes may hold the same file open; the platform appends each line in one piece with shared
// access, so nothing is lost to them. The lock keeps this process's own lines whole.
void WriteLogLine(std::string_view bytes) {
  if (logFilePath.empty()) {
    platform::DebugOutputAnsi(bytes);
    return;
  }
  std::u16string error;
  bool written;
  {
    std::lock_guard<std::mutex> guard(logLock);
    written = platform::AppendToFile(logFilePath, bytes, &error);
  }
  if (!written) platform::DebugOutputWide(error);
}

int LogLevel() {
  return logLevel;
}

const std::u16string& LogFilePath() {
  return logFilePath;
}
