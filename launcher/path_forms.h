// The forms in which a text reaches the file system as a path. A value that looks harmless to a check of
// its first characters can still name \\server\share once Windows has read it: blanks and invisible
// characters before it are dropped by whoever trims the text, the fullwidth and small reverse solidus
// become "\" in the best-fit conversion to the ANSI code page, and \??\UNC\server\share is the object
// manager's name of a share.
#pragma once

#include <string>
#include <string_view>

// The value as a path reader sees it: leading blanks and invisible characters dropped, and every
// character that best-fit conversion maps to an ASCII one ("\", "/", ":", the fullwidth forms) replaced
// by it.
std::u16string NormalisedPathForm(std::u16string_view value);

// Whether the value, normalised, names a file on another computer or in the object namespace: two
// slashes of either kind (\\server\share, //server, \\?\UNC\, \\.\), \??\, \Device\ or \GLOBAL??\, or a
// file: URL.
bool IsFilePathForm(std::u16string_view value);
