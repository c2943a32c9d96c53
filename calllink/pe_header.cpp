#include "calllink/pe_header.h"

namespace calllink {
namespace {

constexpr std::size_t kNewHeaderOffsetAt = 0x3C;  // e_lfanew in the DOS header

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::optional<std::uint16_t> PeMachine(std::string_view head) {
  if (head.size() < kNewHeaderOffsetAt + 4 || !head.starts_with("MZ")) return std::nullopt;
  const std::uint32_t signature = LittleEndian(head, kNewHeaderOffsetAt, 4);
  // The signature "PE\0\0", then the file header, whose first field is Machine.
  if (signature > head.size() || head.size() - signature < 6) return std::nullopt;
  if (head.substr(signature, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  return static_cast<std::uint16_t>(LittleEndian(head, signature + 4, 2));
}

int PeMachineBits(std::uint16_t machine) {
  switch (machine) {
    case 0x014C:  // x86
    case 0x01C4:  // ARM (Thumb-2)
      return 32;
    case 0x8664:  // x64
    case 0xAA64:  // ARM64
    case 0x0200:  // Itanium
      return 64;
    default: return 0;
  }
}

}  // namespace calllink
