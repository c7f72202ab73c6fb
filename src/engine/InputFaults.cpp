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
    std::vector<unsigned char> bytes(static_cast<size_t>(kFaultProbeBytes) + AVPROBE_PADDING_SIZE, 0);
    file.read(reinterpret_cast<char*>(bytes.data()), kFaultProbeBytes);
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = bytes.data();
    probe.buf_size = static_cast<int>(file.gcount());
    int score = 0;
    return avlib::av_probe_input_format3(&probe, 1, &score) && score > AVPROBE_SCORE_RETRY;
}

} // namespace

String InputNameOf(const String& url) {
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

String DvdFaultHead(const TUnreadableDvdTitle& where, const String& disc) {
    switch (where.fault) {
    case TDvdFault::Unreadable: return InputFaultMessage(TInputFault::CutShort, disc);
    case TDvdFault::Encrypted: return InputFaultMessage(TInputFault::Encrypted, disc);
    case TDvdFault::Damaged:
    case TDvdFault::Crashed: return Fmt("Input file %s is damaged", disc);
    case TDvdFault::Endless: return Fmt("Input file %s has navigation that does not end", disc);
    case TDvdFault::Stopped: {
        const char* name = sigabbrev_np(where.signal);
        return Fmt("The DVD reader was stopped from outside by signal %d (SIG%s) while it read %s", where.signal,
                   String(name ? name : "?"), disc);
    }
    }
    return {};
}

String DvdFaultItem(const TUnreadableDvdTitle& where) {
    const String title = where.title > 0 ? Fmt("title %d", where.title) : String(u"the disc");
    switch (where.fault) {
    case TDvdFault::Unreadable:
        return where.block < 0 ? title + u" does not read" : Fmt("block %d of ", where.block) + title + u" does not read";
    case TDvdFault::Encrypted: return title;
    case TDvdFault::Damaged:
        return where.block < 0 ? u"the information of " + title + u" does not add up"
                               : title + Fmt(" breaks off after block %d", where.block);
    case TDvdFault::Crashed: return u"the DVD library failed on " + title;
    case TDvdFault::Endless: return title + u" jumps without end";
    case TDvdFault::Stopped: return title;
    }
    return {};
}

} // namespace

String DvdReadFaultMessage(const String& disc, const std::vector<TUnreadableDvdTitle>& unreadable) {
    // Sentences by their heads, in the order the heads first come.
    std::vector<std::pair<String, String>> sentences;
    for (const TUnreadableDvdTitle& where : unreadable) {
        const String head = DvdFaultHead(where, disc);
        auto sentence = std::find_if(sentences.begin(), sentences.end(), [&](const auto& s) { return s.first == head; });
        if (sentence == sentences.end()) sentences.emplace_back(head, head + u": " + DvdFaultItem(where));
        else sentence->second += u", " + DvdFaultItem(where);
    }
    String message;
    for (const auto& sentence : sentences) message += (message.IsEmpty() ? String() : String(u"; ")) + sentence.second;
    return message;
}

String DvdCannotOpenMessage(const String& disc, const String& why) {
    return Fmt("The DVD %s cannot be opened: %s.", disc, why);
}

String StreamReadFault(const String& url) {
    const auto* faults = dynamic_cast<const IStreamFault*>(StreamFromURL(url).get());
    return faults ? faults->ReadFault() : String();
}

TInputFault OpenFault(int error, const String& url) {
    std::ifstream file(url.ToUtf8(), std::ios::binary);
    if (error == AVERROR(ENOENT) || !file) return TInputFault::Unreadable;
    return ContentRecognised(file) ? TInputFault::CutShort : TInputFault::NotMedia;
}

void LogInputError(int error, const String& url) {
    avlib::av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", InputNameOf(url).ToUtf8().c_str(),
                  AVErrorText(error).ToUtf8().c_str());
}
