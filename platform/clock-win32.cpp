/*
 * Reads the local time through GetLocalTime and repacks its fields, leaving out the weekday.
 */
#include "platform/clock.h"

#include <windows.h>

namespace platform {

DateTimeParts LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DateTimeParts{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace platform
