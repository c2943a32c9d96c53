// uLogger: the process-wide, INI-configured line logger.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Error;

enum LogLevelValue : int { kLogDebug = 1, kLogInfo = 2, kLogWarn = 3, kLogError = 4 };

// Full path of the running executable.
std::u16string ModuleFileName();
// Reads section "Logging", keys "Level" and "FilePath", from the INI file.
void LoadLogConfig(std::u16string_view iniPath);
void LogDebug(std::u16string_view text);
void LogError(std::u16string_view text);
// LogError of: context, "; Exception: ", class name, " / ", message.
void LogException(std::u16string_view context, const Error& error);
// Appends one already converted line (ANSI bytes, CR LF included).
void WriteLogLine(std::string_view bytes);

// What LoadLogConfig makes of the INI values, for checking a configuration: the level a "Level" text
// names (none: not a level name, which the logger takes as ERROR), and a "FilePath" after expansion.
std::optional<int> LogLevelFromText(std::u16string_view text);
std::u16string ExpandLogFilePath(std::u16string_view path);

// Current configuration, for tests.
int LogLevel();
const std::u16string& LogFilePath();
