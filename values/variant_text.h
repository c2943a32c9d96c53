#pragma once

#include <string>

#include "platform/com/variant.h"

// Text of a value the CRM returned: a null value is a conversion error.
std::u16string VariantToText(const Variant& value);
