// What the user is told of a CRM that failed the click: busy past the wait, gone, or hung.
#pragma once

#include <chrono>
#include <string_view>

class Error;

// The box for an error that reached the boundary: the busy or the gone box for a CRM call whose code
// says so (ClassifyCrmFailure), else the invalid-link box.
std::u16string_view BoundaryBoxFor(const Error& error);

// A CRM call that has not returned: an ERROR line naming it and the wait, the hung box, then the
// process ends with exit code 0 once the box is closed. Runs on the watchdog's thread.
[[noreturn]] void ReportHungCrmCall(std::u16string_view call, std::chrono::milliseconds waited);
