/*
 * Renders class name and message once, from the members, as the parameters are moved-from.
 */
#include "base/error.h"

#include "base/text.h"

Error::Error(std::u16string className, std::u16string message)
    : className_(std::move(className)), message_(std::move(message)) {
  what_ = Utf16ToUtf8(className_) + ": " + Utf16ToUtf8(message_);
}
