// The objects the CRM hands out, for a QueryOrThrow on them: no object at all is an error naming `what`.
#pragma once

#include <string_view>

#include "platform/com/com_ptr.h"

const ComPtr<IUnknown>& RequireObject(const ComPtr<IUnknown>& object, std::u16string_view what);
