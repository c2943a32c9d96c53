/*
 * Keeps the message both as UTF-16 and as UTF-8 for what().
 */
#include "refcrm/server_error.h"

#include "base/text.h"

namespace refcrm {

ServerError::ServerError(HRESULT code, std::u16string text)
    : code_(code), text_(std::move(text)), what_(Utf16ToUtf8(text_)) {}

}  // namespace refcrm
