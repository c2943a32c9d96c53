#include "refcrm/journal.h"

#include <gtest/gtest.h>

// The value forms are those of platform/com/variant_json.h (tested with it); a line puts them together.
namespace {

using namespace refcrm;

TEST(JournalLines, JoinTheCallAndItsArguments) {
  EXPECT_EQ(json::CallLine("ICrmForm.Prepare", {json::Bool(VARIANT_TRUE)}),
            R"({"call":"ICrmForm.Prepare","args":[{"vt":"BOOL","v":true}]})");
  EXPECT_EQ(json::CallLine("ICrmQuery.Open", {json::String(u"SELECT 1"), json::Int(2)}),
            R"({"call":"ICrmQuery.Open","args":["SELECT 1",{"vt":"I4","v":2}]})");
  EXPECT_EQ(json::CallLine("ICrmQuery.IsEof", {}), R"({"call":"ICrmQuery.IsEof","args":[]})");
}

}  // namespace
