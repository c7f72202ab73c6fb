#pragma once
// The converter's own words for an input it cannot convert whole, naming the
// file and what is wrong with it. FFmpeg's words for the same failure go to
// the log (the error line of the run), never into the message.

#include <cstdint>
#include <vector>

#include "platform/rtl/String.h"

enum class TInputFault {
    Unreadable,  // missing, or the system refuses to read it
    NotMedia,    // no demuxer recognises its content
    CutShort,    // a recognised file that ends early or is damaged
    Unsupported, // a media file whose streams this program cannot read
};

// "Input file <url> ..." for Fault.
String InputFaultMessage(TInputFault fault, const String& url);

// Where a DVD title did not read: its block (counted from the title's
// start), or -1 for the title's information.
struct TUnreadableDvdTitle {
    int title = 0;
    int64_t block = -1;
};

// The cut-short words for the disc, folder or image at Disc, followed by
// what of it did not read: "...: block 412 of title 1 does not read".
String DvdReadFaultMessage(const String& disc, const std::vector<TUnreadableDvdTitle>& unreadable);

// Why the registered stream Url names ended its data early, in its own words
// (IStreamFault); empty for a file name or a stream that did not.
String StreamReadFault(const String& url);

// The fault behind FFmpeg's Error when it could not open Url: a missing or
// unreadable file; otherwise a file whose content a demuxer recognises is cut
// short or damaged, anything else is not a media file.
TInputFault OpenFault(int error, const String& url);

// Logs FFmpeg's words for Error about Url at the error level.
void LogInputError(int error, const String& url);
