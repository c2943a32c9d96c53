// The web page's formats. A browser gives the program no locale, so these are the C locale's; the page
// sets the decimal separator its user chooses (ProcessFormatSettings), which "float(...)" reads.
#include "platform/format_settings.h"

namespace platform {

FormatSettings UserFormatSettings() {
  FormatSettings settings;
  settings.shortDateFormat = u"mm/dd/yy";
  settings.longTimeFormat = u"hh:nn:ss";
  return settings;
}

}  // namespace platform
