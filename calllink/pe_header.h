// The machine a Windows program or DLL was built for, read from its PE header: what doctor needs to tell
// a 32-bit server from a 64-bit one. Pure: the caller reads the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace calllink {

// How many bytes from a file's start PeMachine needs for the headers of every usual linker (the PE
// signature's offset lies within them).
inline constexpr std::size_t kPeHeadBytes = 4096;

// The file header's Machine field (IMAGE_FILE_MACHINE_...), from the first bytes of a file; none when
// they hold no DOS header, no PE signature where it points, or end before the field.
std::optional<std::uint16_t> PeMachine(std::string_view head);

// 32 or 64 for the machines Windows runs programs of (x86 and ARM; x64, ARM64 and Itanium); 0 for
// any other.
int PeMachineBits(std::uint16_t machine);

}  // namespace calllink
