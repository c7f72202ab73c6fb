#pragma once
// UTF-8 that need not be valid, as the file system gives names: each byte
// that is no UTF-8 becomes the lone surrogate U+DC80..U+DCFF, which
// String::ToUtf8 writes back as that byte, so that such a name opens by its
// own bytes (and shows U+FFFD where String::FromUtf8 would put it). Valid
// UTF-8 decodes as String::FromUtf8 decodes it. Defined beside String's own
// UTF-8 conversion (String.cpp), which keeps the other half of the mapping.

#include <string_view>

#include "platform/rtl/String.h"

String FromUtf8Lossless(std::string_view utf8);
