// The automation types the launcher and the reference CRM use. On Windows these are the system's own
// (<ole2.h>, <oleauto.h>); on POSIX the project's stand-in with the same names and semantics, so that code
// above this header compiles unchanged on both.
#pragma once

#ifdef _WIN32
// windows.h first, on its own: the other Windows headers build on it.
#include <windows.h>

#include <ole2.h>
#include <oleauto.h>
#else
#include "platform/com/com_posix.h"
#endif

#include <cstdint>
#include <string_view>

#include "base/hex.h"

// A GUID written in its registry form, "{8-4-4-4-12}", parsed at compile time so that each identifier
// stands in the source once, as text.
constexpr GUID GuidFromString(std::string_view text) {
  auto hex = [&](std::size_t pos, int digits) {
    std::uint64_t value = 0;
    for (int i = 0; i < digits; ++i) {
      const int d = HexDigitValue(static_cast<unsigned char>(text[pos + i]));
      if (d < 0) throw "not a hexadecimal digit";
      value = value * 16 + static_cast<unsigned>(d);
    }
    return value;
  };
  if (text.size() != 38 || text[0] != '{' || text[37] != '}') throw "not a registry-form GUID";
  GUID guid{};
  guid.Data1 = static_cast<std::uint32_t>(hex(1, 8));
  guid.Data2 = static_cast<std::uint16_t>(hex(10, 4));
  guid.Data3 = static_cast<std::uint16_t>(hex(15, 4));
  guid.Data4[0] = static_cast<std::uint8_t>(hex(20, 2));
  guid.Data4[1] = static_cast<std::uint8_t>(hex(22, 2));
  for (int i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<std::uint8_t>(hex(25 + 2 * i, 2));
  return guid;
}

// The interface identifier of an interface type; specialised next to each interface declaration.
template <typename Interface>
inline constexpr GUID kIidOf = Interface::kUndeclaredInterface;

template <>
inline constexpr GUID kIidOf<IUnknown> = GuidFromString("{00000000-0000-0000-C000-000000000046}");
template <>
inline constexpr GUID kIidOf<IClassFactory> = GuidFromString("{00000001-0000-0000-C000-000000000046}");
template <>
inline constexpr GUID kIidOf<IErrorInfo> = GuidFromString("{1CF2B120-547D-101B-8E65-08002B2BD119}");
template <>
inline constexpr GUID kIidOf<ICreateErrorInfo> = GuidFromString("{22F03340-547D-101B-8E65-08002B2BD119}");
template <>
inline constexpr GUID kIidOf<ISupportErrorInfo> = GuidFromString("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
#ifdef _WIN32
template <>
inline constexpr GUID kIidOf<IMessageFilter> = GuidFromString("{00000016-0000-0000-C000-000000000046}");
#endif
