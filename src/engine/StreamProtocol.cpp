/*
 * Opens FFmpeg inputs whose bytes come from a TStream and closes them again. A registered stream
 * is found through its id in the URL, a program stream file through its name, and both end in a
 * StreamIO that the AVIOContext carries as its opaque pointer. FFmpeg then calls the read and seek
 * callbacks, which reach the stream through that pointer. The custom context is freed here, after
 * a failed open or in CloseInput. Other inputs go straight to avformat_open_input.
 */
#include "engine/StreamProtocol.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

#include "engine/ProgramStreamFile.h"

namespace {

// Guards both the registry and lastId.
std::mutex registryMutex;
std::map<int, std::weak_ptr<TStream>> registry;
int lastId = 0;

constexpr int kIOBufferSize = 32768;
constexpr std::u16string_view kPrefix = u"stream:";

// Parses the decimal number right after "stream:"; the rest is ignored.
bool StreamIdFromURL(const String& url, int& id) {
    if (!url.starts_with(kPrefix)) return false;
    auto i = kPrefix.size();
    int64_t value = 0;
    const auto start = i;
    // The limit is tested before each digit, so value stays below 22 thousand million and cannot
    // overflow. "stream:4294967296" stops after its tenth digit and is refused below.
    for (; i < url.size() && url[i] >= u'0' && url[i] <= u'9' && value <= INT32_MAX; ++i)
        value = value * 10 + (url[i] - u'0');
    if (i == start || value > INT32_MAX) return false;
    id = static_cast<int>(value);
    return true;
}

// What a custom I/O context owns besides its buffer. The stream's reading
// ends with it.
struct StreamIO {
    // Other owners may keep the stream alive after this, so its reading is ended explicitly and
    // not left to its destructor.
    ~StreamIO() {
        if (auto* release = dynamic_cast<IStreamRelease*>(stream.get())) release->ReleaseReading();
    }
    std::shared_ptr<TStream> stream;
};

TStream& StreamOf(void* opaque) { return *static_cast<StreamIO*>(opaque)->stream; }

// Called from FFmpeg's C code, which no exception may cross: one becomes an I/O error, and a read
// of nothing becomes the end of the file.
int ReadStream(void* opaque, uint8_t* buf, int size) {
    try {
        const int64_t n = StreamOf(opaque).Read(buf, size);
        return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
    } catch (...) {
        return AVERROR(EIO);
    }
}

int64_t SeekStream(void* opaque, int64_t offset, int whence) {
    TStream& stream = StreamOf(opaque);
    try {
        // AVSEEK_FORCE is a flag that can be added to the mode, so it is masked off first.
        // AVSEEK_SIZE asks for the size and moves nothing.
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return stream.Size();
        case SEEK_SET: return stream.Seek(offset, soBeginning);
        case SEEK_CUR: return stream.Seek(offset, soCurrent);
        case SEEK_END: return stream.Seek(offset, soEnd);
        default: return -1;
        }
    } catch (...) {
        return -1;
    }
}

// The read callback marks the contexts made here. Only for those may opaque be cast to StreamIO.
bool IsStreamIO(const AVIOContext* pb) { return pb && pb->read_packet == ReadStream; }

void FreeStreamIO(AVIOContext*& pb) {
    delete static_cast<StreamIO*>(pb->opaque);
    // FFmpeg may have replaced the buffer it was given, so the context's current one is freed;
    // avio_context_free does not free it.
    avlib::av_freep(&pb->buffer);
    avlib::avio_context_free(&pb);
}

} // namespace

int RegisterStream(std::shared_ptr<TStream> stream) {
    std::lock_guard lock(registryMutex);
    // Streams that died without being unregistered are dropped here, so they do not pile up.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    registry.emplace(++lastId, std::move(stream));
    return lastId;
}

void UnregisterStream(int id) {
    std::lock_guard lock(registryMutex);
    registry.erase(id);
}

String StreamURL(int id) { return String(kPrefix) + String(std::to_string(id)); }

std::shared_ptr<TStream> StreamFromURL(const String& url) {
    int id;
    if (!StreamIdFromURL(url, id)) return nullptr;
    std::lock_guard lock(registryMutex);
    const auto found = registry.find(id);
    // The entry may outlast its stream; lock then gives null, the same answer as for an unknown
    // id.
    return found == registry.end() ? nullptr : found->second.lock();
}

namespace {

// avformat_open_input through a custom I/O context that reads Stream, which
// the context holds; the caller's Options, else the stream's own demuxer's.
int OpenStreamInput(AVFormatContext** context, const std::string& url, std::shared_ptr<TStream> stream,
                    const AVInputFormat* format, AVDictionary** options) {
    // Until release below, each early return destroys this and so ends the stream's reading.
    auto io = std::make_unique<StreamIO>();
    io->stream = std::move(stream);
    TAVDict rawOptions;
    try {
        // An earlier reader may have left the stream at another position.
        io->stream->Seek(0, soBeginning);
        if (const auto* raw = dynamic_cast<const IRawInput*>(io->stream.get())) {
            format = avlib::av_find_input_format(raw->DemuxerName());
            if (!format) return AVERROR_DEMUXER_NOT_FOUND;
            raw->DemuxerOptions(rawOptions);
            // Without flags av_dict_copy overwrites equal keys, so the stream's options win over
            // the caller's and the caller's others stay.
            if (options && avlib::av_dict_copy(options, rawOptions.Get(), 0) < 0) return AVERROR(ENOMEM);
            if (!options) options = rawOptions.Address();
        }
    } catch (...) {
        return AVERROR(EIO);
    }
    *context = avlib::avformat_alloc_context();
    if (!*context) return AVERROR(ENOMEM);
    auto* buffer = static_cast<uint8_t*>(avlib::av_malloc(kIOBufferSize));
    AVIOContext* pb = buffer ? avlib::avio_alloc_context(buffer, kIOBufferSize, 0, io.get(),
                                                         ReadStream, nullptr, SeekStream)
                             : nullptr;
    // avformat_open_input has not run yet, so the format context must be freed here. The buffer
    // may be null, which av_free accepts.
    if (!pb) {
        avlib::av_free(buffer);
        avlib::avformat_free_context(*context);
        *context = nullptr;
        return AVERROR(ENOMEM);
    }
    io.release(); // pb owns it from here
    (*context)->pb = pb;
    (*context)->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int result = avlib::avformat_open_input(context, url.c_str(), format, options);
    // On failure avformat_open_input frees the format context but leaves custom I/O to us.
    if (result < 0) FreeStreamIO(pb);
    return result;
}

} // namespace

int OpenInput(AVFormatContext** context, const String& url, const AVInputFormat* format,
              AVDictionary** options) {
    *context = nullptr;
    const std::string utf8 = url.ToUtf8();
    if (url.starts_with(kPrefix)) {
        std::shared_ptr<TStream> stream = StreamFromURL(url);
        if (!stream) return AVERROR(ENOENT);
        return OpenStreamInput(context, utf8, std::move(stream), format, options);
    }
    // A format with AVFMT_NOFILE does its own opening, and its URL need not name a file. When Open
    // gives null, FFmpeg opens the name itself.
    if (!format || !(format->flags & AVFMT_NOFILE))
        if (std::shared_ptr<TStream> file = TProgramStreamFile::Open(url))
            return OpenStreamInput(context, utf8, std::move(file), format, options);
    return avlib::avformat_open_input(context, utf8.c_str(), format, options);
}

String InputReadFault(const AVFormatContext& context) {
    if (!IsStreamIO(context.pb)) return {};
    const auto* faults = dynamic_cast<const IStreamFault*>(&StreamOf(context.pb->opaque));
    return faults ? faults->ReadFault() : String();
}

void CloseInput(AVFormatContext** context) {
    if (!*context) return;
    // Closing frees the format context, so its I/O context and flag are read before. The I/O
    // context goes last, since the demuxer may still use it while closing.
    AVIOContext* pb = (*context)->pb;
    const bool own = ((*context)->flags & AVFMT_FLAG_CUSTOM_IO) && IsStreamIO(pb);
    avlib::avformat_close_input(context);
    if (own) FreeStreamIO(pb);
}
