/*
 * Turns failures to open or read an input into the messages shown for it. OpenFault sorts a failed
 * open into a fault by looking at the file itself, and InputFaultMessage puts a fault into words.
 * DVD failures come as a list of titles, which DvdReadFaultMessage gathers into sentences made of
 * a head, the items it applies to and, for faults of the reader program, advice. The functions
 * keep no state; names and read faults of inputs that are streams are asked of the stream behind
 * the url.
 */
#include "engine/InputFaults.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/AVLib.h"
#include "engine/AVUtils.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Format.h"

namespace {

// Bytes of the file's start a content probe looks at.
constexpr std::streamsize kFaultProbeBytes = 64 * 1024;
// Whether some demuxer recognises the file's first bytes with confidence, its name left aside.
bool ContentRecognised(std::ifstream& file) {
    // The zeroed tail is the padding FFmpeg's probes may read beyond the data.
    std::vector<unsigned char> bytes(static_cast<size_t>(kFaultProbeBytes) + AVPROBE_PADDING_SIZE, 0);
    file.read(reinterpret_cast<char*>(bytes.data()), kFaultProbeBytes);
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = bytes.data();
    // The count really read, since a file shorter than the probe size is normal here.
    probe.buf_size = static_cast<int>(file.gcount());
    int score = 0;
    // A format found with a score no higher than the retry mark is too weak a guess and counts as
    // unrecognised.
    return avlib::av_probe_input_format3(&probe, 1, &score) && score > AVPROBE_SCORE_RETRY;
}

} // namespace

String InputNameOf(const String& url) {
    // The cast gives null both for a url without a stream and for a stream that has no name to
    // offer; the url itself is then shown.
    const auto* named = dynamic_cast<const IStreamName*>(StreamFromURL(url).get());
    return named ? named->InputName() : url;
}

String InputFaultMessage(TInputFault fault, const String& url) {
    const String name = InputNameOf(url);
    switch (fault) {
    case TInputFault::Unreadable: return Fmt("Input file %s does not exist or cannot be read", name);
    case TInputFault::NotMedia: return Fmt("Input file %s is not a media file", name);
    case TInputFault::CutShort: return Fmt("Input file %s is cut short or damaged", name);
    case TInputFault::Unsupported: return Fmt("Input file %s holds no stream this program can read", name);
    case TInputFault::Encrypted:
        return Fmt("Input file %s is encrypted and no DVD decryption library is installed", name);
    }
    return {};
}

namespace {

// The text is also the key by which DvdReadFaultMessage groups titles: damaged and crashed titles
// share one sentence, while stops by different signals get one each.
String DvdFaultHead(const TUnreadableDvdTitle& where, const String& disc) {
    switch (where.fault) {
    case TDvdFault::Unreadable: return InputFaultMessage(TInputFault::CutShort, disc);
    case TDvdFault::Encrypted: return InputFaultMessage(TInputFault::Encrypted, disc);
    case TDvdFault::Damaged:
    case TDvdFault::Crashed: return Fmt("Input file %s is damaged", disc);
    case TDvdFault::Endless: return Fmt("Input file %s has navigation that does not end", disc);
    case TDvdFault::Stopped: {
        // Gives the name without its SIG, or null for a number it does not know: signal 9 reads
        // "signal 9 (SIGKILL)", an unknown one "SIG?".
        const char* name = sigabbrev_np(where.signal);
        return Fmt("The DVD reader was stopped from outside by signal %d (SIG%s) while it read %s", where.signal,
                   String(name ? name : "?"), disc);
    }
    case TDvdFault::Reader:
        return (where.reader ? DvdReaderFailureWords(*where.reader) : String(u"The DVD reader failed")) +
               u" while it read " + disc;
    }
    return {};
}

// What to do about a reader's own fault, after the titles it failed on.
String DvdReaderAdvice(const TUnreadableDvdTitle& where) {
    // An empty result also tells DvdReadFaultMessage that the sentence is not about the reader, so
    // advice must be returned for reader faults only.
    if (where.fault != TDvdFault::Reader) return {};
    const bool waited = where.reader && (where.reader->kind == TDvdReaderFault::Silent ||
                                         where.reader->kind == TDvdReaderFault::Halted);
    return waited ? u". The disc is not at fault: try again, and reinstall the program if the reader keeps failing"
                  : u". The disc is not at fault: reinstall the program, or set OSTREL_DVD_READER to a reader that works";
}

// Words one entry of a sentence's list. A title of 0 or less stands for the whole disc and a
// negative block for no particular block. Unreadable block 120 of title 3 gives "block 120 of
// title 3 does not read"; the same place on a damaged disc gives "title 3 breaks off after block
// 120".
String DvdFaultItem(const TUnreadableDvdTitle& where) {
    const String title = where.title > 0 ? Fmt("title %d", where.title) : String(u"the disc");
    switch (where.fault) {
    case TDvdFault::Unreadable:
        return where.block < 0 ? title + u" does not read" : Fmt("block %d of ", where.block) + title + u" does not read";
    // The head already says what is wrong, so the title alone is enough.
    case TDvdFault::Encrypted: return title;
    case TDvdFault::Damaged:
        return where.block < 0 ? u"the information of " + title + u" does not add up"
                               : title + Fmt(" breaks off after block %d", where.block);
    case TDvdFault::Crashed: return u"the DVD library failed on " + title;
    case TDvdFault::Endless: return title + u" jumps without end";
    case TDvdFault::Stopped: return title;
    case TDvdFault::Reader: return where.title > 0 ? title : String(u"its opening");
    }
    return {};
}

} // namespace

// Encrypted titles 1 and 3, for instance, become one sentence ending in "is installed: title 1,
// title 3". An empty list gives an empty message.
String DvdReadFaultMessage(const String& disc, const std::vector<TUnreadableDvdTitle>& unreadable) {
    struct TSentence {
        String head, body, advice;
    };
    // Sentences by their heads, the reader's own faults first, else in the order the heads first come.
    std::vector<TSentence> sentences;
    for (const TUnreadableDvdTitle& where : unreadable) {
        const String head = DvdFaultHead(where, disc);
        // A head seen before only gets another item; the advice stays that of the first entry.
        auto sentence = std::find_if(sentences.begin(), sentences.end(), [&](const auto& s) { return s.head == head; });
        if (sentence == sentences.end())
            sentences.push_back({head, head + u": " + DvdFaultItem(where), DvdReaderAdvice(where)});
        else sentence->body += u", " + DvdFaultItem(where);
    }
    // Stable, so that both groups keep the order in which their heads came.
    std::stable_partition(sentences.begin(), sentences.end(), [](const TSentence& s) { return !s.advice.IsEmpty(); });
    String message;
    for (const TSentence& s : sentences) message += (message.IsEmpty() ? String() : String(u"; ")) + s.body + s.advice;
    return message;
}

// Has no closing punctuation, because DvdFaultHead continues the text with what was being read.
String DvdReaderFailureWords(const TDvdReaderFailure& failure) {
    const String reader = u"The DVD reader " + failure.program;
    switch (failure.kind) {
    case TDvdReaderFault::Exited:
        return reader + Fmt(" exited by itself with status %d", failure.status) +
               (failure.said.IsEmpty() ? String() : u" (its last error: " + failure.said + u")");
    case TDvdReaderFault::Silent: return reader + Fmt(" gave no answer within %d s", failure.seconds);
    case TDvdReaderFault::Halted:
        return reader + Fmt(" was suspended (SIGSTOP) and gave no answer within %d s", failure.seconds);
    case TDvdReaderFault::Garbled: return reader + u" sent a malformed answer";
    case TDvdReaderFault::Refused: return reader + u" refused a call (" + failure.said + u")";
    }
    return reader;
}

String DvdCannotOpenMessage(const String& disc, const String& why) {
    return Fmt("The DVD %s cannot be opened: %s.", disc, why);
}

// Empty when the url leads to no stream that reports faults, as well as when the stream itself
// returns an empty text.
String StreamReadFault(const String& url) {
    const auto* faults = dynamic_cast<const IStreamFault*>(StreamFromURL(url).get());
    return faults ? faults->ReadFault() : String();
}

// Apart from "no such file", the error code plays no part: the file is opened again here and its
// start probed. Content that a demuxer recognises although the open failed is taken as cut short,
// anything else as not media. The other faults are never returned from here.
TInputFault OpenFault(int error, const String& url) {
    std::ifstream file(url.ToUtf8(), std::ios::binary);
    if (error == AVERROR(ENOENT) || !file) return TInputFault::Unreadable;
    return ContentRecognised(file) ? TInputFault::CutShort : TInputFault::NotMedia;
}

void LogInputError(int error, const String& url) {
    // The name and the reason go in as arguments, so a percent sign in a file name is not read as
    // a format.
    avlib::av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", InputNameOf(url).ToUtf8().c_str(),
                  AVErrorText(error).ToUtf8().c_str());
}
