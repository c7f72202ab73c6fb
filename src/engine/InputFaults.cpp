#include "engine/InputFaults.h"

#include <fstream>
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

String InputFaultMessage(TInputFault fault, const String& url) {
    switch (fault) {
    case TInputFault::Unreadable: return Fmt("Input file %s does not exist or cannot be read", url);
    case TInputFault::NotMedia: return Fmt("Input file %s is not a media file", url);
    case TInputFault::CutShort: return Fmt("Input file %s is cut short or damaged", url);
    case TInputFault::Unsupported: return Fmt("Input file %s holds no stream this program can read", url);
    }
    return {};
}

String DvdReadFaultMessage(const String& disc, const std::vector<TUnreadableDvdTitle>& unreadable) {
    String message = InputFaultMessage(TInputFault::CutShort, disc) + u":";
    for (size_t i = 0; i < unreadable.size(); ++i) {
        const TUnreadableDvdTitle& where = unreadable[i];
        message += (i == 0 ? u" " : u", ") + (where.block < 0 ? Fmt("title %d does not read", where.title)
                                                               : Fmt("block %d of title %d does not read",
                                                                     where.block, where.title));
    }
    return message;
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
    avlib::av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", url.ToUtf8().c_str(), AVErrorText(error).ToUtf8().c_str());
}
