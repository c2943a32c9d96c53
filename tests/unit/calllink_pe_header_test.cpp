/*
 * Builds the few header bytes that PeMachine looks at, cuts or damages them, and checks that a
 * machine number comes out only when the whole chain from "MZ" to the Machine field is there.
 * PeMachineBits is then checked on the numbers alone.
 */
#include "calllink/pe_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using calllink::PeMachine;
using calllink::PeMachineBits;

// A DOS header whose e_lfanew points at `signatureAt`, then "PE\0\0" and the Machine field there; `size`
// cuts the bytes off (0: keep them all).
std::string Image(std::uint32_t signatureAt, std::uint16_t machine, std::size_t size = 0) {
  // Room for the 4 signature bytes and the 20-byte COFF header after them. signatureAt has to be
  // at least 0x40, or the signature would overwrite the offset at 0x3C.
  std::string bytes(signatureAt + 24, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // Little-endian, lowest byte first: 0xF00 is stored as 00 0F 00 00.
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>((signatureAt >> (8 * i)) & 0xFF);
  // The length is given because the literal would otherwise end at its first NUL.
  bytes.replace(signatureAt, 4, std::string("PE\0\0", 4));
  bytes[signatureAt + 4] = static_cast<char>(machine & 0xFF);
  bytes[signatureAt + 5] = static_cast<char>(machine >> 8);
  // With the signature at 0x80 the Machine field fills 0x84 and 0x85, so a size of 0x86 just keeps
  // it and 0x85 loses its second byte.
  if (size != 0) bytes.resize(size);
  return bytes;
}

TEST(PeHeader, ReadsTheMachineWhereTheDosHeaderPointsAndNothingFromOtherBytes) {
  struct Case {
    std::string name;
    std::string head;
    std::optional<std::uint16_t> machine;
  };
  std::string noSignature = Image(0x80, 0x8664);
  noSignature[0x81] = 'X';
  std::string noDosHeader = Image(0x80, 0x014C);
  noDosHeader[0] = 'Z';
  const std::vector<Case> cases = {
      {"x86, as mingw links", Image(0x80, 0x014C), 0x014C},
      {"x64", Image(0x80, 0x8664), 0x8664},
      {"signature right after the DOS header", Image(0x40, 0xAA64), 0xAA64},
      {"signature far in", Image(0xF00, 0x8664), 0x8664},
      {"ends right after the field", Image(0x80, 0x8664, 0x86), 0x8664},
      {"ends inside the field", Image(0x80, 0x8664, 0x85), std::nullopt},
      {"ends inside the signature", Image(0x80, 0x8664, 0x82), std::nullopt},
      {"points past the end", Image(0x80, 0x8664, 0x60), std::nullopt},
      {"points at 4 GiB", Image(0x80, 0x8664).replace(0x3C, 4, "\xFF\xFF\xFF\xFF"), std::nullopt},
      {"no PE signature (a DOS program)", noSignature, std::nullopt},
      {"no MZ (an ELF library, a text)", noDosHeader, std::nullopt},
      {"ends inside the DOS header", Image(0x80, 0x8664, 0x3E), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PeMachine(c.head), c.machine);
  }
}

TEST(PeHeader, TellsThirtyTwoFromSixtyFourBitMachines) {
  // 0 stands for a machine whose bitness is not known.
  const std::vector<std::pair<std::uint16_t, int>> cases = {{0x014C, 32}, {0x01C4, 32}, {0x8664, 64}, {0xAA64, 64},
                                                            {0x0200, 64}, {0x0000, 0},  {0x0166, 0}};
  for (const auto& [machine, bits] : cases) EXPECT_EQ(PeMachineBits(machine), bits) << std::hex << machine;
}

}  // namespace
