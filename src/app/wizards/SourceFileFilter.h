#pragma once
// The open dialogs' filter for conversion sources: videos, pictures, sounds
// and every file. Each kind lists the extensions it always did and every
// further one of its kind that the loaded FFmpeg libraries read
// (engine/ReadableExtensions.h); without the libraries, those it always did.

#include "platform/rtl/String.h"

String SourceFileFilter();
