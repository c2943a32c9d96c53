/*
 * Pins the exact JSON text that json::Value, Text, Int and Bool give for automation values, so a
 * change in key order, spacing or escaping fails here. Three helpers build inputs for the table:
 * byte vectors, nested variant vectors and a NULL. One test walks that table through json::Value;
 * the other passes plain parameters, which must read like a variant of the matching type.
 */
#include "platform/com/variant_json.h"

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace {

Variant Bytes(std::initializer_list<BYTE> bytes) {
  SafeArray array = SafeArray::CreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  LONG i = 0;
  for (BYTE b : bytes) array.PutByte(i++, b);
  return Variant::FromArray(std::move(array));
}

// PutVariant takes the array's own index, not an offset, so counting starts at the lower bound:
// three values with lower 1 go to 1, 2 and 3.
Variant Variants(std::initializer_list<Variant> values, LONG lower = 0) {
  SafeArray array = SafeArray::CreateVector(VT_VARIANT, lower, static_cast<ULONG>(values.size()));
  LONG i = lower;
  for (const Variant& v : values) array.PutVariant(i++, v);
  return Variant::FromArray(std::move(array));
}

Variant Null() {
  Variant v;
  v.Receive()->vt = VT_NULL;
  return v;
}

TEST(VariantJson, RenderEveryAutomationType) {
  // The 1899 row lies before the DATE epoch, 1899-12-30, where the day is negative but the time
  // fraction still counts forward: six o'clock on the 29th is -1.25, not -0.75.
  const struct {
    Variant value;
    std::string json;
  } cases[] = {
      {Variant(), R"({"vt":"EMPTY"})"},
      {Null(), R"({"vt":"NULL"})"},
      {Variant::FromString(u"|F|=TableName\r\nADDRESS"), R"({"vt":"BSTR","v":"|F|=TableName\r\nADDRESS"})"},
      {Variant::FromString(u"Müller \"q\" \\ \t\x01"),
       "{\"vt\":\"BSTR\",\"v\":\"M\xC3\xBCller \\\"q\\\" \\\\ \\t\\u0001\"}"},
      {Variant::FromInt32(42), R"({"vt":"I4","v":42})"},
      {Variant::FromInt32(-7), R"({"vt":"I4","v":-7})"},
      {Variant::FromDouble(1.5), R"({"vt":"R8","v":1.5})"},
      {Variant::FromDouble(0.1), R"({"vt":"R8","v":0.1})"},
      {Variant::FromDate(*EncodeDateTime({2018, 5, 14, 9, 0, 0, 0})), R"({"vt":"DATE","v":"2018-05-14T09:00:00.000"})"},
      {Variant::FromDate(*EncodeDateTime({1899, 12, 29, 6, 0, 0, 999})),
       R"({"vt":"DATE","v":"1899-12-29T06:00:00.999"})"},
      {Variant::FromBool(true), R"({"vt":"BOOL","v":true})"},
      {Variant::FromBool(false), R"({"vt":"BOOL","v":false})"},
      {Variant::MissingParameter(), R"({"vt":"ERROR","v":"DISP_E_PARAMNOTFOUND"})"},
      {Bytes({0x0A, 0x1B, 0xFF}), R"({"vt":"UI1[]","v":"0A1BFF"})"},
      {Bytes({}), R"({"vt":"UI1[]","v":""})"},
      {Variants({Variant::FromString(u"a"), Variants({Variant::FromInt32(1)}), Variant()}, 1),
       R"({"vt":"VARIANT[]","v":[{"vt":"BSTR","v":"a"},{"vt":"VARIANT[]","v":[{"vt":"I4","v":1}]},{"vt":"EMPTY"}]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::Value(c.value.Get()), c.json);
}

TEST(VariantJson, RenderPlainParametersLikeTheirVariants) {
  Bstr text(u"SELECT 'ä'");
  EXPECT_EQ(json::Text(text.Get()), "{\"vt\":\"BSTR\",\"v\":\"SELECT '\xC3\xA4'\"}");
  // By COM convention a null BSTR is an empty string, so it must not render as NULL.
  EXPECT_EQ(json::Text(nullptr), R"({"vt":"BSTR","v":""})");
  EXPECT_EQ(json::Int(0), R"({"vt":"I4","v":0})");
  EXPECT_EQ(json::Bool(VARIANT_TRUE), R"({"vt":"BOOL","v":true})");
  EXPECT_EQ(json::Bool(1), R"({"vt":"BOOL","v":1})");  // not automation's true: shown as it is
}

}  // namespace
