#include "refcrm/journal.h"

#include <gtest/gtest.h>

// The value forms are those of platform/com/variant_json.h (tested with it); a line puts them together.
namespace {

namespace journal = refcrm::json;

TEST(JournalLines, JoinTheCallAndItsArguments) {
  EXPECT_EQ(journal::CallLine("ICrmForm.Prepare", {journal::Bool(VARIANT_TRUE)}),
            R"({"call":"ICrmForm.Prepare","args":[{"vt":"BOOL","v":true}]})");
  EXPECT_EQ(journal::CallLine("ICrmQuery.Open", {journal::String(u"SELECT 1"), journal::Int(2)}),
            R"({"call":"ICrmQuery.Open","args":["SELECT 1",{"vt":"I4","v":2}]})");
  EXPECT_EQ(journal::CallLine("ICrmQuery.IsEof", {}), R"({"call":"ICrmQuery.IsEof","args":[]})");
}

}  // namespace
