// The demo database's script (refcrm/demo.sql), compiled into the server.
#pragma once

namespace refcrm {
extern const char kDemoSql[];
}
