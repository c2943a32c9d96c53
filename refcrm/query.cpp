// The query object: runs one read-only SELECT for real and offers its rows as a cursor.
#include <memory>
#include <optional>

#include "base/text.h"
#include "crm/crm_interfaces.h"
#include "platform/com/variant.h"
#include "refcrm/automation_values.h"
#include "refcrm/calls.h"
#include "refcrm/object_audit.h"
#include "refcrm/objects.h"

namespace refcrm {
namespace {

// Without faults the order is SetSession, Open, then the reading methods. SetAccessScope takes
// effect at the next Open, since the scope is used only when the rows are selected. Nothing but
// Open and MoveToRecord moves the cursor.
class Query final : public ComObject<ICrmQuery> {
 public:
  explicit Query(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  HRESULT STDMETHODCALLTYPE SetSession(BSTR session) override {
    return RunCall("ICrmQuery.SetSession", {json::Text(session)}, TextOf(session), [&](const auto& fault) {
      if (fault) return S_OK;
      // A wrong session throws but does not withdraw one accepted earlier, as session_ is never
      // set back to false.
      if (TextOf(session) != kSessionValue)
        throw ServerError(E_INVALIDARG, u"Die Sitzung \"" + std::u16string(TextOf(session)) + u"\" ist ungültig.");
      session_ = true;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Open(BSTR sql, VARIANT_BOOL readOnly, VARIANT* result) override {
    return RunCall("ICrmQuery.Open", {json::Text(sql), json::Bool(readOnly)}, TextOf(sql), [&](const auto& fault) {
      if (result) VariantInit(result);
      // Dropped before any check, so an Open that fails leaves the query closed instead of showing
      // the previous rows.
      result_.reset();
      current_ = 0;
      if (fault) {
        // A faulted Open succeeds with an opened but empty result, even without a session:
        // RecordCount then gives 0 and IsEof true.
        result_ = ResultSet();
        return S_OK;
      }
      if (!session_) throw ServerError(E_ACCESSDENIED, u"Die Abfrage hat keine Sitzung (SetSession fehlt).");
      result_ = store_->Select(TextOf(sql), scoped_);
      if (result) *result = Variant::FromInt32(static_cast<LONG>(result_->rows.size())).Release();
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE FieldValue(BSTR column, VARIANT* value) override {
    return RunCall("ICrmQuery.FieldValue", {json::Text(column)}, TextOf(column), [&](const auto& fault) {
      if (!value) return E_POINTER;
      VariantInit(value);
      // A fault replaces only the value: the query must still be open, stand on a record and have
      // the column.
      const ResultSet& rows = Opened();
      if (current_ >= rows.rows.size()) throw ServerError(E_FAIL, u"Die Abfrage steht auf keinem Datensatz.");
      // If two columns share a name, ignoring ASCII case, the first one answers.
      for (std::size_t c = 0; c < rows.columns.size(); ++c) {
        if (!EqualsIgnoringAsciiCase(rows.columns[c], TextOf(column))) continue;
        *value = VariantOf(fault ? Cell::Null() : rows.rows[current_][c]).Release();
        return S_OK;
      }
      throw ServerError(DISP_E_BADINDEX,
                        u"Das Feld \"" + std::u16string(TextOf(column)) + u"\" gehört nicht zur Abfrage.");
    });
  }

  HRESULT STDMETHODCALLTYPE MoveToRecord(LONG record) override {
    return RunCall("ICrmQuery.MoveToRecord", {json::Int(record)}, {}, [&](const auto& fault) {
      if (fault) return S_OK;
      const ResultSet& rows = Opened();
      // Clients count records from 1, current_ from 0: with three rows, 3 moves to index 2, while
      // 0 and 4 are refused and the position stays. Testing for less than 1 first keeps negative
      // numbers out of the unsigned cast.
      if (record < 1 || static_cast<std::size_t>(record) > rows.rows.size())
        throw ServerError(DISP_E_BADINDEX,
                          u"Den Datensatz " + Utf8ToUtf16(std::to_string(record)) + u" gibt es nicht.");
      current_ = static_cast<std::size_t>(record - 1);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE RecordCount(LONG* count) override {
    return RunCall("ICrmQuery.RecordCount", {}, {}, [&](const auto& fault) {
      if (!count) return E_POINTER;
      *count = fault ? 0 : static_cast<LONG>(Opened().rows.size());
      return S_OK;
    });
  }

  // On a fault the `||` stops before Opened(), so even a query that was never opened reports its
  // end instead of throwing.
  HRESULT STDMETHODCALLTYPE IsEof(VARIANT_BOOL* eof) override {
    return RunCall("ICrmQuery.IsEof", {}, {}, [&](const auto& fault) {
      if (!eof) return E_POINTER;
      *eof = fault || current_ >= Opened().rows.size() ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE SetAccessScope(VARIANT scope) override {
    return RunCall("ICrmQuery.SetAccessScope", {json::Value(scope)}, {}, [&](const auto& fault) {
      if (fault) return S_OK;
      // Only the logged-on user's scope limits the rows; any other value leaves the query unrestricted.
      scoped_ = scope.vt == VT_BSTR && TextOf(scope.bstrVal) == kCrmAccessScope;
      return S_OK;
    });
  }

 private:
  // The reference holds only until the next Open, which resets the result.
  const ResultSet& Opened() const {
    if (!result_) throw ServerError(E_UNEXPECTED, u"Die Abfrage ist nicht geöffnet.");
    return *result_;
  }

  std::shared_ptr<Store> store_;
  bool session_ = false;
  bool scoped_ = false;
  // Empty means not opened, or the last Open failed; a SELECT without rows is a set value with no
  // rows.
  std::optional<ResultSet> result_;
  std::size_t current_ = 0;
};

}  // namespace

IUnknown* NewQuery(std::shared_ptr<Store> store) {
  return static_cast<ICrmQuery*>(new Query(std::move(store)));
}

}  // namespace refcrm
