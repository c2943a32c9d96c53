/*
 * Checks two functions on UTF-16 text: one that normalises the start of a path, and one that
 * decides whether a value would be taken as a file path. The first test fixes the exact normalised
 * text, and the second runs a table of spellings through the yes-or-no answer.
 */
#include "launcher/path_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace {

TEST(PathForms, NormalisingDropsWhatIsDroppedAndMapsWhatBestFitMaps) {
  EXPECT_EQ(NormalisedPathForm(u" \t\u200B\u00A0\uFEFF\u3000\\\\server"), u"\\\\server");
  // U+E0041 lies above U+FFFF and takes two UTF-16 units, so dropping it must consume both or half
  // a character stays in front of the path.
  EXPECT_EQ(NormalisedPathForm(u"\U000E0041\\\\server"), u"\\\\server");  // a tag character
  EXPECT_EQ(NormalisedPathForm(u"\uFF3C\uFE68server\u2215x"), u"\\\\server/x");
  EXPECT_EQ(NormalisedPathForm(u"\uFF46\uFF49\uFF4C\uFF45\uFF1A"), u"file:");
  // Only leading characters are dropped; the rest keeps its length.
  EXPECT_EQ(NormalisedPathForm(u"a \u200Bb"), u"a \u200Bb");
}

TEST(PathForms, FilePathsInEveryFormTheSystemReadsAsOne) {
  struct Case {
    std::u16string value;
    bool filePath;
  };
  // The false rows mark the limits: a doubled backslash inside the text, one leading backslash,
  // "file:" later in a URL and a plain drive path do not count.
  const Case cases[] = {
      {u"\\\\server\\share\\x.exe", true},
      {u"//server/share", true},
      {u"\\/server", true},
      {u"\\\\?\\UNC\\server\\share", true},
      {u"\\\\.\\pipe\\x", true},
      {u"\\??\\UNC\\server\\share", true},
      {u"\\??\\C:\\x", true},
      {u"\\Device\\Mup\\server\\share", true},
      {u"\\GLOBAL??\\UNC\\server", true},
      {u"FILE:///c:/x", true},
      {u"  file:x", true},
      {u"\u200B\\\\server", true},
      {u"\u00A0\\\\server", true},
      {u"\uFEFF\\\\server", true},
      {u"\u2060\u180E\\\\server", true},
      {u"\uFF3C\uFF3Cserver", true},
      {u"\uFE68\uFE68server", true},
      {u"\u2216\\server", true},
      {u"\uFF0F\uFF0Fserver", true},
      {u"\uFF46ile:x", true},
      {u"file\uFF1Ax", true},
      {u"rechnung.pdf", false},
      {u"a\\\\b", false},
      {u"\\single", false},
      {u"https://example.org/file:", false},
      {u"C:\\Temp\\x", false},
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFilePathForm(c.value), c.filePath) << Utf16ToUtf8(c.value);
}

}  // namespace
