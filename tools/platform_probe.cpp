// platform_probe: prints what this build's platform seams make of a table of inputs, so that the POSIX
// build can be compared with the Windows build run under Wine.
//
//   platform_probe TABLE OUTPUT
//
// TABLE is UTF-8, one request per line, fields separated by tabs (lines starting with "#" are skipped):
//   profile  FILE SECTION KEY DEFAULT   platform::ReadProfileString; FILE relative to TABLE's folder
//   section  FILE SECTION               platform::ReadProfileSection: its state, the section names, the
//                                       entries (the reason of an unreadable file is the system's text
//                                       and left out)
//   ansi     TEXT                       platform::ToAnsiCodePage, as hexadecimal bytes
//   datetime DATE TIME Y M D H N S Z    the log time stamp rendering with these short date and long time
//                                       formats and the user's own separators
//   format   FORMAT Y M D H N S Z       FormatDateTime with the user's own separators and names
//   separators                          the user's date, time and decimal separators
//   filestart FILE COUNT                platform::ReadFileStart, as hexadecimal bytes ("none" when it
//                                       cannot read); FILE relative to TABLE's folder
// In TEXT and DEFAULT, \t \n \r \\ and \uXXXX stand for those characters. OUTPUT gets one line per
// request: the request's kind, a tab and the result (UTF-8, escaped the same way).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/hex.h"
#include "base/text.h"
#include "logging/date_time_format.h"
#include "platform/ansi_code_page.h"
#include "platform/file_system.h"
#include "platform/format_settings.h"
#include "platform/profile.h"

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::u16string Unescape(const std::string& utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' || i + 1 >= text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char16_t next = text[++i];
    if (next == u't')
      out.push_back(u'\t');
    else if (next == u'n')
      out.push_back(u'\n');
    else if (next == u'r')
      out.push_back(u'\r');
    else if (next == u'u' && i + 4 < text.size()) {
      int value = 0;
      for (int k = 1; k <= 4; ++k) value = value * 16 + HexDigitValue(text[i + k]);
      out.push_back(static_cast<char16_t>(value));
      i += 4;
    } else {
      out.push_back(next);
    }
  }
  return out;
}

// Lone surrogates are written as \uXXXX so that the output stays valid UTF-8.
std::string Escape(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += Utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (high || low) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    } else if (c == u'\\')
      out += "\\\\";
    else if (c == u'\t')
      out += "\\t";
    else if (c == u'\n')
      out += "\\n";
    else if (c == u'\r')
      out += "\\r";
    else
      out += Utf16ToUtf8(text.substr(i, 1));
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char byte : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", byte);
    out += buffer;
  }
  return out;
}

bool ParseParts(const std::vector<std::string>& fields, std::size_t first, DateTimeParts& parts) {
  if (fields.size() < first + 7) return false;
  int* targets[] = {&parts.year,   &parts.month,  &parts.day,        &parts.hour,
                    &parts.minute, &parts.second, &parts.millisecond};
  for (int i = 0; i < 7; ++i) *targets[i] = std::stoi(fields[first + i]);
  return true;
}

std::string Run(const std::vector<std::string>& fields, const std::string& tableFolder) {
  const std::string& kind = fields[0];
  const platform::FormatSettings settings = platform::UserFormatSettings();
  if (kind == "profile" && fields.size() >= 5) {
    const std::u16string path = Utf8ToUtf16(tableFolder + fields[1]);
    return Escape(platform::ReadProfileString(path, Unescape(fields[2]), Unescape(fields[3]),
                                              fields.size() > 4 ? Unescape(fields[4]) : u""));
  }
  if (kind == "section" && fields.size() >= 3) {
    const platform::ProfileSection section =
        platform::ReadProfileSection(Utf8ToUtf16(tableFolder + fields[1]), Unescape(fields[2]));
    using State = platform::ProfileSection::State;
    std::u16string out = section.state == State::kRead      ? u"read"
                         : section.state == State::kMissing ? u"missing"
                                                            : u"unreadable";
    out += u" [";
    for (const std::u16string& name : section.sectionNames) out += name + u";";
    out += u"]";
    for (const auto& [key, value] : section.entries) out += u" " + key + u"=" + value + u";";
    return Escape(out);
  }
  if (kind == "filestart" && fields.size() >= 3) {
    const std::optional<std::string> bytes =
        platform::ReadFileStart(Utf8ToUtf16(tableFolder + fields[1]), std::stoul(fields[2]));
    return bytes ? Hex(*bytes) : "none";
  }
  if (kind == "ansi" && fields.size() >= 2) return Hex(platform::ToAnsiCodePage(Unescape(fields[1])));
  DateTimeParts parts;
  if (kind == "datetime" && ParseParts(fields, 3, parts)) {
    platform::FormatSettings given = settings;
    given.shortDateFormat = Unescape(fields[1]);
    given.longTimeFormat = Unescape(fields[2]);
    return Escape(DateTimeToText(parts, given));
  }
  if (kind == "format" && ParseParts(fields, 2, parts))
    return Escape(FormatDateTime(Unescape(fields[1]), parts, settings));
  if (kind == "separators") {
    return Escape(u"date" + std::u16string(1, settings.dateSeparator) + u" time" + settings.timeSeparator +
                  u" decimal" + settings.decimalSeparator);
  }
  return "?bad request";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: platform_probe TABLE OUTPUT\n", stderr);
    return 2;
  }
  const std::string tablePath = argv[1];
  const std::size_t slash = tablePath.find_last_of("/\\");
  const std::string tableFolder = slash == std::string::npos ? std::string() : tablePath.substr(0, slash + 1);
  std::ifstream table(tablePath, std::ios::binary);
  std::ofstream output(argv[2], std::ios::binary);
  if (!table || !output) {
    std::fputs("platform_probe: cannot open the table or the output\n", stderr);
    return 2;
  }
  std::string line;
  while (std::getline(table, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitTabs(line);
    output << fields[0] << '\t' << Run(fields, tableFolder) << '\n';
  }
  return 0;
}
