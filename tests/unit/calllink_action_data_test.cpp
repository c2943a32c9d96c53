#include "calllink/action_data.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using calllink::ActionFields;
using calllink::DecodeActionData;
using calllink::EncodeActionData;

// Texts that would break a list joined by a separator: the separators themselves, digits, a "-" that
// stands for an absent field, a lead that looks like a length.
TEST(ActionData, EveryListComesBackAsItWas) {
  const std::vector<ActionFields> lists = {
      {},
      {std::nullopt},
      {u""},
      {u"HKCU", std::nullopt, u""},
      {u"-", u"1:", u"12:x", u";", u"|", u"\\"},
      {u"\"C:\\Zoom\\Zoom.exe\" \"%1\"", u"URL:crmlink", std::nullopt},
      {std::u16string(1000, u'a'), u"M\u00fcller \u20ac \U0001F600"},
  };
  for (const ActionFields& fields : lists) {
    const std::u16string data = EncodeActionData(fields);
    SCOPED_TRACE(Utf16ToUtf8(data));
    const std::optional<ActionFields> back = DecodeActionData(data);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, fields);
  }
}

TEST(ActionData, IsWrittenAsLengthsAndTexts) {
  EXPECT_EQ(EncodeActionData({u"HKCU", std::nullopt, u"", u"a:b"}), u"4:HKCU-0:3:a:b");
}

TEST(ActionData, AnythingButSuchAListIsRefused) {
  for (const std::u16string data : {u"4:HKC", u"4", u"4HKCU", u":", u"x", u"4:HKCU?", u"-5:", u"99999999999:x"}) {
    SCOPED_TRACE(Utf16ToUtf8(data));
    EXPECT_FALSE(DecodeActionData(data).has_value());
  }
}

}  // namespace
