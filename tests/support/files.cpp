/*
 * Reads in binary mode, so a CR before the LF arrives unchanged on any platform and is stripped by
 * hand.
 */
#include "tests/support/files.h"

#include <fstream>

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
