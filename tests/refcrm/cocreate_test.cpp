// The built library as a host meets it: found through the registry file, loaded, used, unloaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crm/crm_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "tests/support/com_apartment_scope.h"
#include "tests/support/journal.h"
#include "tests/support/refcrm_environment.h"

namespace {

// Each test gets a registry file of its own that maps the class id to the built library; the
// apartment must have been entered before a test creates objects.
class CoCreateTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path registry = environment.Folder() / "com-registry.ini";
    // The stream closes with this statement, so the file is complete before UseComRegistry is
    // given its path.
    std::ofstream(registry) << "; the reference CRM\n{7d3c2a10-4e55-4b1f-9a62-1c0d5e8f3b01}=" << REFCRM_LIBRARY << "\n";
    environment.UseComRegistry(registry);
    ASSERT_TRUE(apartment.Succeeded());
  }

  // Members are destroyed in reverse order, so the apartment is left while the environment still
  // exists; keep this order.
  RefcrmEnvironment environment;
  ComApartmentScope apartment;
};

TEST_F(CoCreateTest, ServesTheApplicationAndAuditsWhenUnloaded) {
  {
    // The inner block ends the life of every COM pointer before CoFreeUnusedLibraries runs; a
    // reference still held there would keep the library loaded.
    ComPtr<ICrmApplication> app;
    ASSERT_EQ(CoCreateInstance(kCrmApplicationClsid, nullptr, CLSCTX_INPROC_SERVER, kIidOf<ICrmApplication>,
                               app.ReceiveVoid()),
              S_OK);
    ASSERT_EQ(app->Logon(VARIANT_TRUE, 0, 0, 0, 0), S_OK);

    // Error information set inside the server reaches the host.
    Variant value;
    EXPECT_EQ(app->GetTableProperty(Bstr(u"NOSUCH").Get(), Bstr(u"AxForm").Get(), value.Receive()), E_INVALIDARG);
    ComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's current error object and clears it, so it is read right
    // after the failing call, before another call can replace it.
    ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);
    Bstr text;
    ASSERT_EQ(info->GetDescription(text.Receive()), S_OK);
    EXPECT_EQ(text.ToString(), u"Die Tabelle \"NOSUCH\" ist unbekannt.");

    ComPtr<IUnknown> service;
    ASSERT_EQ(app->CreateService(Bstr(kCrmQueryServiceClass).Get(), service.Receive()), S_OK);
    ComPtr<ICrmQuery> query;
    // CreateService hands out a plain IUnknown, so the query interface has to be asked for
    // separately.
    ASSERT_EQ(service.As(&query), S_OK);
    ASSERT_EQ(query->SetSession(Bstr(u"SESSION-1").Get()), S_OK);
    ASSERT_EQ(query->Open(Bstr(u"SELECT RGUID FROM ADDRESS WHERE NAME LIKE 'A%'").Get(), VARIANT_TRUE, value.Receive()),
              S_OK);
    LONG count = 0;
    ASSERT_EQ(query->RecordCount(&count), S_OK);
    EXPECT_EQ(count, 3);
  }
  // Everything released: the library may go, and says so in the journal as it does.
  CoFreeUnusedLibraries();
  // The journal is read only after the unload, because the release check relies on what the
  // library writes as it goes.
  const Journal journal = environment.ReadJournal();
  // This has to stop the test, since front() on an empty list is undefined.
  ASSERT_FALSE(journal.calls.empty());
  EXPECT_EQ(journal.calls.front().name, "ICrmApplication.Logon");
  ExpectAllReleased(journal);
}

TEST_F(CoCreateTest, UnknownClassIsNotRegistered) {
  ComPtr<IUnknown> object;
  // An interface id serves as the class id here: a well-formed GUID that the registry file does
  // not list.
  EXPECT_EQ(CoCreateInstance(kIidOf<ICrmQuery>, nullptr, CLSCTX_INPROC_SERVER, kIidOf<IUnknown>, object.ReceiveVoid()),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
