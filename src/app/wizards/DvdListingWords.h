#pragma once
// What the DVD page tells once when it lists a disc's titles: the titles left
// out or not reading whole, a line per reason, and a disc without any title
// to convert.

#include "platform/rtl/String.h"

class TDvdInfo;

// "DVD“<path>”有标题不能完整读取：" and a line per kind of fault with its
// titles; empty when every title reads and there is one.
String DvdListingWords(const TDvdInfo& info);
