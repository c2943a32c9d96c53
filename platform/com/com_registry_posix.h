// The registry file of the POSIX COM stand-in: lines "{CLSID}=/path/lib.so", named by COM_REGISTRY, else
// com-registry.ini beside the executable.
#pragma once

#include <string>
#include <string_view>

std::string ComRegistryPath();
// The library registered for a class ("{...}" or without braces); empty when the class, the file or a
// valid identifier is missing.
std::string ComRegistryServer(std::string_view clsid);
