#include "launcher/new_record.h"

#include <memory>

#include "base/date_time.h"
#include "base/error.h"
#include "base/link_format.h"
#include "base/text.h"
#include "crm/statements.h"
#include "platform/clock.h"
#include "values/typed_values.h"

using namespace std::string_view_literals;

namespace {

Variant CurrentDateTime() {
  return Variant::FromDate(*EncodeDateTime(platform::LocalNow()));
}

}  // namespace

NewRecordContent BuildNewRecordContent(std::u16string_view table, std::u16string_view parameterText) {
  NewRecordContent content;
  FillNewRecordContent(table, parameterText, content);
  return content;
}

void FillNewRecordContent(std::u16string_view table, std::u16string_view parameterText, NewRecordContent& content) {
  content.itemList = ParseParameterList(parameterText);
  ParameterList& items = content.itemList;
  // Room for the fixed lines and the template and workflow lines, which are parts of the parameter text.
  content.parameters.reserve(128 + table.size() + parameterText.size());
  content.parameters.append(u"|F|=TABLENAME\r\n"sv).append(table).append(u"\r\n"sv);
  if (EqualsIgnoringAsciiCase(table, u"EMAILSTORE"sv)) content.parameters += u"|F|=Mode\r\nEMailModeSendNew\r\n"sv;

  FieldArrays& fields = content.fields;
  if (items.Count() == 0) {
    fields = FieldArrays::MissingParameter();
  } else {
    content.items.reserve(static_cast<std::size_t>(items.Count()));
    // A value that the second decoding changes (never to a longer text) goes into one block for all of
    // them, allocated once, so the views into it stay valid.
    std::size_t room = 0;
    for (int i = 0; i < items.Count(); ++i) room += items.ValueView(i).size();
    content.decodedValues = std::make_unique<char16_t[]>(room);
    char16_t* unused = content.decodedValues.get();
    const auto decode = [&unused](std::u16string_view written) {
      if (PercentDecodeLeavesUnchanged(written)) return written;
      const std::u16string_view decoded(unused, PercentDecodeTo(written, unused));
      unused += decoded.size();
      return decoded;
    };

    // These two values are handed over as written, without a second decoding.
    for (auto [name, marker] : {std::pair{u"TemplateGUID"sv, u"|F|=TEMPLATEGUID"sv},
                                std::pair{u"ITDWORKFLOWGUID"sv, u"|F|=ITDWORKFLOWGUID"sv}}) {
      const int index = items.IndexOfName(name);
      const std::u16string_view value = index < 0 ? std::u16string_view() : items.ValueView(index);
      if (value.empty()) continue;
      // Each line of the parameter text is a marker or a value: a line break would let the value add
      // markers of its own (another TableName, say). Identifiers never hold one.
      RequireSingleLine(value, u"Der Wert von " + std::u16string(name));
      content.parameters.append(marker).append(u"\r\n"sv).append(value).append(u"\r\n"sv);
      content.items.push_back({NewRecordItem::Use::kLine, items.NameView(index), value, value});
      items.Delete(index);
    }
    const bool isDocument = EqualsIgnoringAsciiCase(table, u"DOCUMENT"sv);
    for (int i = 0; i < items.Count(); ++i) {
      const std::u16string_view name = items.NameView(i), written = items.ValueView(i);
      using Use = NewRecordItem::Use;
      const Use use = EqualsIgnoringAsciiCase(name, u"Link"sv) ? Use::kLink : isDocument ? Use::kDeferred : Use::kField;
      content.items.push_back({use, name, written, decode(written)});
      const NewRecordItem& item = content.items.back();
      if (use == Use::kLink)
        AddNameValue(content.deferred, u"AddLinkEx"sv, CommaListToArray(item.text));
      else
        AddNameValue(use == Use::kDeferred ? content.deferred : fields, name, TypedParamValue(item.text));
    }
  }

  // A new appointment without a start begins now; a given end alone is overwritten too.
  if (EqualsIgnoringAsciiCase(table, u"APPOINTMENT"sv) && FindNameValue(fields, u"START_DT"sv).Type() == VT_EMPTY) {
    AddNameValue(fields, u"START_DT"sv, CurrentDateTime());
    AddNameValue(fields, u"END_DT"sv, CurrentDateTime());
    content.startsNow = true;
  }
}
