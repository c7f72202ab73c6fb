#pragma once
// The converter's own words for an input it cannot convert whole, naming the
// file and what is wrong with it. FFmpeg's words for the same failure go to
// the log (the error line of the run), never into the message.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/String.h"

enum class TInputFault {
    Unreadable,  // missing, or the system refuses to read it
    NotMedia,    // no demuxer recognises its content
    CutShort,    // a recognised file that ends early or is damaged
    Unsupported, // a media file whose streams this program cannot read
    Encrypted,   // a program stream whose packs are scrambled (ProgramStreamCheck.h)
};

// The name the user knows the input Url by: a registered stream's own
// (IStreamName), else Url.
String InputNameOf(const String& url);

// "Input file <url> ..." for Fault; a registered stream that names itself
// is given by that name.
String InputFaultMessage(TInputFault fault, const String& url);

// Why a DVD title cannot be read whole.
enum class TDvdFault {
    Unreadable, // a block does not read: a damaged disc, an image cut short
    Encrypted,  // its packs are scrambled and no decryption library is installed
    Damaged,    // what the disc says of the title does not add up, or its reading breaks off before its last cell
    Endless,    // its navigation does not end within bounds: jumps that loop
    Crashed,    // the DVD library failed on the disc's bytes
    Stopped,    // the DVD reader process was ended from outside (an out-of-memory kill), not by the disc
    Reader,     // the DVD reader process failed by itself, not on the disc (TDvdReaderFailure)
};

// Whether Fault is the disc's: neither the DVD reader's own nor one from outside.
constexpr bool DiscAtFault(TDvdFault fault) { return fault != TDvdFault::Stopped && fault != TDvdFault::Reader; }

// What the DVD reader process did wrong by itself.
enum class TDvdReaderFault {
    Exited,  // it ended without being asked to: a missing library, a wrong file put in its place
    Silent,  // it did not answer within its bound, and did no work meanwhile
    Halted,  // it was suspended (SIGSTOP) and did not answer within its bound
    Garbled, // it answered what its call does not answer
    Refused, // it answered the call with an error of its own
};

struct TDvdReaderFailure {
    TDvdReaderFault kind = TDvdReaderFault::Garbled;
    String program;  // the reader's file
    int status = 0;  // Exited: its exit status
    int seconds = 0; // Silent, Halted: how long it was waited for
    String said = {}; // its last line on the standard error, or its error for a refused call
};

// Where and why a DVD title did not read: for Unreadable its block (counted
// from the title's start), or -1 for the title's information; for Damaged
// the last block read before its reading broke off, or -1 for the title's
// information; for Stopped the signal that ended the reader; for Reader what
// it did. Title 0 stands for the disc as a whole.
struct TUnreadableDvdTitle {
    int title = 0;
    int64_t block = -1;
    TDvdFault fault = TDvdFault::Unreadable;
    int signal = 0;
    std::optional<TDvdReaderFailure> reader = std::nullopt;
};

// A DVD that did not open for Where's fault, told in DvdReadFaultMessage's words.
class EDvdReadFault : public Exception {
public:
    EDvdReadFault(const String& message, TUnreadableDvdTitle where) : Exception(message), where_(std::move(where)) {}
    const TUnreadableDvdTitle& Where() const noexcept { return where_; }

private:
    TUnreadableDvdTitle where_;
};

// Words naming the disc, folder or image at Disc and what of it did not read,
// a sentence per kind of fault in the order they first come: "Input file ...
// is cut short or damaged: block 412 of title 1 does not read; Input file ...
// is encrypted and no DVD decryption library is installed: title 2".
String DvdReadFaultMessage(const String& disc, const std::vector<TUnreadableDvdTitle>& unreadable);

// The reader's own fault, its title aside: "The DVD reader <program> exited by
// itself with status 127 (<its last error line>) ...", ending in what to do.
String DvdReaderFailureWords(const TDvdReaderFailure& failure);

// "The DVD <disc> cannot be opened: <why>."
String DvdCannotOpenMessage(const String& disc, const String& why);
// The why of a disc whose video manager the DVD library does not open.
inline constexpr const char16_t* kNoDvdNavigation = u"it holds no readable DVD-Video navigation";

// Why the registered stream Url names ended its data early, in its own words
// (IStreamFault); empty for a file name or a stream that did not.
String StreamReadFault(const String& url);

// The fault behind FFmpeg's Error when it could not open Url: a missing or
// unreadable file; otherwise a file whose content a demuxer recognises is cut
// short or damaged, anything else is not a media file.
TInputFault OpenFault(int error, const String& url);

// Logs FFmpeg's words for Error about Url, named as InputFaultMessage names it, at the error level.
void LogInputError(int error, const String& url);
