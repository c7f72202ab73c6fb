#pragma once
// Which chosen files the batch wizard takes: each of its tasks converts one
// file whole, as a file. A disc (an image, a DVD-Video folder or its info
// file) is a set of titles, which the single task's DVD page lists and
// converts one by one; a program stream copied off an encrypted disc is
// refused as the disc's titles are.

#include "platform/rtl/String.h"

class TStrings;

// Puts the files of Chosen the batch converts into Taken, in order; the words
// for the others, a paragraph per reason, empty when it takes every one.
String TakeBatchFiles(const TStrings& chosen, TStrings& taken);
