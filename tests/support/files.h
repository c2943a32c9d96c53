#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The lines of a text file without their CR LF or LF; none when the file is missing.
std::vector<std::string> ReadLines(const std::filesystem::path& path);
