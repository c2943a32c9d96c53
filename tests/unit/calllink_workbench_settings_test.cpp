#include "calllink/workbench_settings.h"

#include <gtest/gtest.h>

namespace {

using calllink::WorkbenchSettingsScript;

TEST(WorkbenchSettings, NameTheSchemeAsAJsonStringInTheScript) {
  const std::string script = WorkbenchSettingsScript(u"crmlink");
  EXPECT_TRUE(script.starts_with("// ")) << script;
  EXPECT_NE(script.find("\nwindow.calllinkInstallation = {\"scheme\": \"crmlink\"};\n"), std::string::npos) << script;
  EXPECT_TRUE(script.ends_with(";\n")) << script;
}

// The package writes only a scheme its check took; the text is escaped all the same, so that no text
// can end the string and run as script.
TEST(WorkbenchSettings, AnyTextStaysInsideTheString) {
  const struct {
    std::u16string scheme;
    std::string written;
  } cases[] = {
      {u"a\"};alert(1);//", "\"a\\\"};alert(1);//\""},
      {u"a\\b", "\"a\\\\b\""},
      {u"a\nb", "\"a\\nb\""},
      {u"M\u00fcller", "\"M\xC3\xBCller\""},  // UTF-8, as the file is
  };
  for (const auto& c : cases) {
    const std::string script = WorkbenchSettingsScript(c.scheme);
    EXPECT_NE(script.find("{\"scheme\": " + c.written + "};\n"), std::string::npos) << script;
  }
}

}  // namespace
