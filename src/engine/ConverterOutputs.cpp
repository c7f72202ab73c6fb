/*
 * Sets up the output side of a conversion and finishes it once the data is written. With the
 * inputs already opened and the map lines parsed, OpenOutputFile makes a muxer context, gives it
 * streams from filter graphs, maps or the largest inputs, and opens the target, a regular file
 * under a partial name. The new files and streams go into the shared run, whose option state is
 * read along the way and reset at the end. CommitOutputFiles later closes what was written and
 * renames partial files to their final names. An output destroyed before that takes its written
 * files with it.
 */
#include "engine/ConverterOutputs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/AVUtils.h"
#include "engine/CodecLock.h"
#include "engine/ConversionRun.h"
#include "engine/ConvertOptions.h"
#include "engine/FilterGraphs.h"
#include "engine/OutputCompleteness.h"
#include "engine/OutputNames.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

namespace {

// 0.7 s, given to each muxer context as its max_delay.
constexpr int kMaxMuxingDelay = 700000; // microseconds

// FFmpeg's quality scale (FF_QP2LAMBDA).
int GlobalQuality(float qscale) { return static_cast<int>(std::trunc(qscale * FF_QP2LAMBDA)); }

// Carries settings over between outputs: an option of 0 leaves the channels, rate or frame size
// already in Remembered as they were. The sample format is the exception and starts from none at
// every call.
void RememberOutputParameters(TOutputParameters& remembered, const TAVConvertOptions& options) {
    const TAudioOptions& audio = *options.AudioOptions();
    const TVideoOptions& video = *options.VideoOptions();
    remembered.sampleFormat = AV_SAMPLE_FMT_NONE;
    if (audio.AudioChannels() != 0) remembered.channels = audio.AudioChannels();
    if (audio.AudioSampleRate() != 0) remembered.sampleRate = audio.AudioSampleRate();
    // The option's values run one ahead of FFmpeg's, so 1 becomes 0, which is AV_SAMPLE_FMT_U8.
    // With sfAuto the format stays at none and NewAudioStream leaves the encoder's alone.
    if (audio.AudioSampleFmt() != sfAuto)
        remembered.sampleFormat = static_cast<AVSampleFormat>(static_cast<int>(audio.AudioSampleFmt()) - 1);
    if (video.FrameWidth() != 0) remembered.frameWidth = video.FrameWidth();
    if (video.FrameHeight() != 0) remembered.frameHeight = video.FrameHeight();
    if (remembered.frameWidth < 0 || remembered.frameHeight < 0)
        ShowAVError("crop dimensions are outside the range of the original image.");
}

// What the option set says about one media type. An empty encoder name leaves the choice to the
// container, and "copy" means no encoding.
struct TStreamSetup {
    std::string encoderName;
    String bitstreamFilters;
};

// A set copy flag wins over the codec name, which is then not looked at. Types other than video
// and audio get the subtitle codec's name and no bitstream filters.
TStreamSetup SetupOf(const TAVConvertOptions& options, AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: {
        const TVideoOptions& video = *options.VideoOptions();
        return {video.VideoStreamCopy() ? "copy" : video.VideoCodecName(),
                options.FilterOptions()->VideoBitstreamFilters()};
    }
    case AVMEDIA_TYPE_AUDIO: {
        const TAudioOptions& audio = *options.AudioOptions();
        return {audio.AudioStreamCopy() ? "copy" : audio.AudioCodecName().ToUtf8(),
                options.FilterOptions()->AudioBitstreamFilters()};
    }
    default: return {options.SubtitleOptions()->SubtitleCodecName(), String()};
    }
}

// Leaves either streamCopy set or an encoder chosen. Encoder may still be null without a copy when
// the name was empty and FFmpeg has no encoder for the guessed codec, so callers test it before
// use.
void ChooseEncoder(TOutputStream& ost, AVFormatContext* context, AVMediaType type, const std::string& name) {
    if (name.empty()) {
        // The url still holds the name that was asked for, because the partial name replaces it
        // only after the streams are made. The guess can therefore go by the file's extension, as
        // it does for pictures.
        const AVCodecID id = avlib::av_guess_codec(context->oformat, nullptr, context->url, nullptr, type);
        ost.encoder = avlib::avcodec_find_encoder(id);
    } else if (SameText(String(name), "copy")) {
        ost.streamCopy = true;
    } else {
        ost.encoder = avlib::avcodec_find_encoder_by_name(name.c_str());
        if (!ost.encoder) {
            // The message does not say which: the error log line does.
            avlib::av_log(nullptr, AV_LOG_ERROR, "Encoder %s is not available\n", name.c_str());
            throw Exception("Unknown Codec Name");
        }
        // The lookup by name covers encoders of all media types, so an audio encoder named in the
        // video options is found and has to be turned down here.
        if (ost.encoder->type != type) throw Exception("Invalid codec type");
    }
}

// The common part of every new stream. The file must already be in run.outputFiles. Source is an
// index into the run's input streams, or -1 for a stream that a filter graph feeds. The reference
// returned stays good while more streams are added, since the vector holds pointers to them.
TOutputStream& NewOutputStream(TConversionRun& run, const TAVConvertOptions& options, int fileIndex,
                               AVMediaType type, int source) {
    AVFormatContext* context = run.outputFiles[fileIndex]->context;
    AVStream* stream = avlib::avformat_new_stream(context, nullptr);
    if (!stream) throw Exception("Could not alloc stream.");
    stream->codecpar->codec_type = type;
    // The run owns the stream from here on, so its destructor frees the encoder context and
    // bitstream filters if a later step throws.
    run.outputStreams.push_back(std::make_unique<TOutputStream>());
    TOutputStream& ost = *run.outputStreams.back();
    ost.fileIndex = fileIndex;
    ost.index = stream->index;
    ost.stream = stream;

    const TStreamSetup setup = SetupOf(options, type);
    ChooseEncoder(ost, context, type, setup.encoderName);
    if (ost.encoder) {
        ost.encoderOptions = StreamCodecOptions(run.options.CodecOptions(), type, ost.encoder, true);
        ost.bitrate = run.options.Bitrate(type);
        // The bitrate travels in ost.bitrate alone; left in the dictionary, "b" would set it a
        // second time.
        if (ost.bitrate != 0) ost.encoderOptions.Remove("b");
    }
    // A copied stream gets a context as well, made without a codec, because the codec tag and
    // flags are kept in it.
    ost.encoderContext = avlib::avcodec_alloc_context3(ost.encoder);
    if (!ost.encoderContext) throw EOutOfMemory("Out of memory");
    ost.encoderContext->codec_type = type;

    if (!setup.bitstreamFilters.empty() &&
        avlib::av_bsf_list_parse_str(setup.bitstreamFilters.ToUtf8().c_str(), &ost.bitstreamFilters) < 0)
        throw Exception("Unknown bitstream filter");
    // Containers such as MP4 store the codec's headers once, in the file's own header. The encoder
    // has to hand them over separately instead of repeating them in its packets.
    if (context->oformat->flags & AVFMT_GLOBALHEADER) ost.encoderContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    if (source >= 0) {
        ost.sourceIndex = source;
        TInputStream& ist = *run.inputStreams[source];
        // AddInputStreams set the demuxer to drop the packets of every stream. Both switches are
        // turned here, so that those of a stream in use are read.
        ist.discard = false;
        ist.stream->discard = AVDISCARD_DEFAULT;
    }
    return ost;
}

// Adds a video stream and fills its encoder from the options. The frame size comes from
// Remembered, so a size given for an earlier output can apply here too.
void NewVideoStream(TConversionRun& run, const TAVConvertOptions& options, int fileIndex, int source,
                    const TOutputParameters& remembered) {
    TOutputStream& ost = NewOutputStream(run, options, fileIndex, AVMEDIA_TYPE_VIDEO, source);
    // Copied packets are not encoded again, so none of the settings below would apply.
    if (ost.streamCopy) return;
    const TVideoOptions& video = *options.VideoOptions();
    ost.aspectRatio = video.FrameAspectRatio();
    if (video.FrameRate()->num() != 0) ost.forcedFrameRate = {video.FrameRate()->num(), video.FrameRate()->den()};
    AVCodecContext& encoder = *ost.encoderContext;
    encoder.width = remembered.frameWidth;
    encoder.height = remembered.frameHeight;
    // An option of -1 is AV_PIX_FMT_NONE, which leaves the format open.
    encoder.pix_fmt = static_cast<AVPixelFormat>(video.PixelFormat());
    encoder.bits_per_raw_sample = 0;
    ost.stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
    // A group of pictures of size 0 makes every picture a key frame.
    if (video.IntraOnly()) encoder.gop_size = 0;
    if (video.VideoQscale() != 0) {
        encoder.flags |= AV_CODEC_FLAG_QSCALE;
        // A scale of 2.5 becomes 295, as FF_QP2LAMBDA is 118.
        encoder.global_quality = GlobalQuality(video.VideoQscale());
    }
    // The option counts bits while FFmpeg counts from 8: 8 bits give 0, 10 bits give 2.
    encoder.intra_dc_precision = video.IntraDcPrecision() - 8;
    // Pass is a set of bits: 1 writes statistics, 2 reads them, and 3 does both.
    if (video.Pass() & 1) encoder.flags |= AV_CODEC_FLAG_PASS1;
    if (video.Pass() & 2) encoder.flags |= AV_CODEC_FLAG_PASS2;
    // Frames go through a filter graph even when no filter is asked for; "null" hands them on
    // unchanged.
    ost.filterText = options.FilterOptions()->VideoFilters().empty() ? "null"
                                                                     : options.FilterOptions()->VideoFilters().ToUtf8();
}

// Adds an audio stream. Values in Remembered that are unset leave the encoder context's own in
// place.
void NewAudioStream(TConversionRun& run, const TAVConvertOptions& options, int fileIndex, int source,
                    const TOutputParameters& remembered) {
    TOutputStream& ost = NewOutputStream(run, options, fileIndex, AVMEDIA_TYPE_AUDIO, source);
    const TAudioOptions& audio = *options.AudioOptions();
    AVCodecContext& encoder = *ost.encoderContext;
    // Set before the return for copies, so a copied stream gets the tag too.
    if (audio.AudioCodecTag() != 0) encoder.codec_tag = static_cast<unsigned>(audio.AudioCodecTag());
    if (ost.streamCopy) return;
    // Anything above -99999 is taken as a real quality, 0 and negative values included.
    if (audio.AudioQScale() > -99999) {
        encoder.flags |= AV_CODEC_FLAG_QSCALE;
        encoder.global_quality = GlobalQuality(audio.AudioQScale());
    }
    if (remembered.channels != 0) {
        // A channel layout can own memory, so the old one is released before the default for the
        // channel count (stereo for 2) overwrites it.
        avlib::av_channel_layout_uninit(&encoder.ch_layout);
        avlib::av_channel_layout_default(&encoder.ch_layout, remembered.channels);
    }
    if (remembered.sampleFormat != AV_SAMPLE_FMT_NONE) encoder.sample_fmt = remembered.sampleFormat;
    if (remembered.sampleRate != 0) encoder.sample_rate = remembered.sampleRate;
    ost.filterText = options.FilterOptions()->AudioFilters().empty() ? "anull"
                                                                     : options.FilterOptions()->AudioFilters().ToUtf8();
}

// The media types an output file takes no more streams of.
struct TDisabledTypes {
    bool video;
    bool audio;
    bool subtitle;
};

// Adds the stream that a map line asks for, by the type of its source. A mapped stream of a
// disabled type, or of a type other than these three, is passed over without an error.
void NewStreamFrom(TConversionRun& run, const TAVConvertOptions& options, int fileIndex, int source,
                   const TOutputParameters& remembered, const TDisabledTypes& disabled) {
    switch (run.inputStreams[source]->stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        if (!disabled.video) NewVideoStream(run, options, fileIndex, source, remembered);
        break;
    case AVMEDIA_TYPE_AUDIO:
        if (!disabled.audio) NewAudioStream(run, options, fileIndex, source, remembered);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        if (!disabled.subtitle) NewOutputStream(run, options, fileIndex, AVMEDIA_TYPE_SUBTITLE, source);
        break;
    default: break;
    }
}

// Streams for the outputs of the complex filter graphs that no file took yet.
void BindComplexOutputs(TConversionRun& run, const TAVConvertOptions& options, int fileIndex,
                        const TOutputParameters& remembered, TDisabledTypes& disabled) {
    for (const auto& graph : run.filterGraphs)
        for (const auto& output : graph->outputs) {
            if (!output->pad) continue;
            switch (output->type) {
            case AVMEDIA_TYPE_VIDEO:
                NewVideoStream(run, options, fileIndex, -1, remembered);
                // With the type marked as taken, neither the maps nor ChooseStreams add a second
                // video stream beside the graph's.
                disabled.video = true;
                break;
            case AVMEDIA_TYPE_AUDIO:
                NewAudioStream(run, options, fileIndex, -1, remembered);
                disabled.audio = true;
                break;
            default: throw Exception("Only video and audio filters are supported");
            }
            // The stream made just above is the last one in the run, as each of the two calls adds
            // exactly one.
            BindComplexOutput(*output, *run.outputStreams.back());
        }
}

// The input stream of Type with the largest Size; a tie keeps the first, a size of 0 never wins. A cover
// picture is no video: a file with one converts as sound only.
template <class SizeOf>
int LargestInput(const TConversionRun& run, AVMediaType type, SizeOf sizeOf) {
    int best = -1;
    int64_t bestSize = 0;
    for (size_t i = 0; i < run.inputStreams.size(); ++i) {
        const AVStream& stream = *run.inputStreams[i]->stream;
        const AVCodecParameters& par = *stream.codecpar;
        if (par.codec_type != type || IsCoverPicture(stream)) continue;
        const int64_t size = sizeOf(par);
        if (size > bestSize) {
            best = static_cast<int>(i);
            bestSize = size;
        }
    }
    return best;
}

// When no input stream of Type tells a size an output could take: reads
// their packets all the same, for OutputDamage to weigh what they carry.
void WatchUnusedStreams(TConversionRun& run, AVMediaType type) {
    for (const auto& stream : run.inputStreams)
        if (stream->stream->codecpar->codec_type == type) WatchUnusedStream(*stream);
}

// Used when there are no map lines. Takes at most one stream of each type, and a video or audio
// stream only if the container names a default codec for that type.
void ChooseStreams(TConversionRun& run, const TAVConvertOptions& options, int fileIndex,
                   const TOutputParameters& remembered, const TDisabledTypes& disabled) {
    const AVOutputFormat& format = *run.outputFiles[fileIndex]->context->oformat;
    if (!disabled.video && format.video_codec != AV_CODEC_ID_NONE) {
        // Video is weighed by picture area: 1920x1080 gives 2073600 and beats 720x576 with 414720.
        // The cast comes first so that the product is made in 64 bits.
        const int source = LargestInput(run, AVMEDIA_TYPE_VIDEO, [](const AVCodecParameters& par) {
            return static_cast<int64_t>(par.width) * par.height;
        });
        if (source >= 0) NewVideoStream(run, options, fileIndex, source, remembered);
        else WatchUnusedStreams(run, AVMEDIA_TYPE_VIDEO);
    }
    if (!disabled.audio && format.audio_codec != AV_CODEC_ID_NONE) {
        // Audio is weighed by channel count, so a 5.1 track wins over a stereo one that comes
        // before it.
        const int source = LargestInput(run, AVMEDIA_TYPE_AUDIO, [](const AVCodecParameters& par) {
            return static_cast<int64_t>(par.ch_layout.nb_channels);
        });
        if (source >= 0) NewAudioStream(run, options, fileIndex, source, remembered);
        else WatchUnusedStreams(run, AVMEDIA_TYPE_AUDIO);
    }
    if (!disabled.subtitle &&
        (format.subtitle_codec != AV_CODEC_ID_NONE || !options.SubtitleOptions()->SubtitleCodecName().empty())) {
        // With the same size for all, the first subtitle stream wins.
        const int source = LargestInput(run, AVMEDIA_TYPE_SUBTITLE, [](const AVCodecParameters&) { return 1; });
        if (source >= 0) NewOutputStream(run, options, fileIndex, AVMEDIA_TYPE_SUBTITLE, source);
    }
}

// Image sequences need a frame number pattern in the name. FFmpeg's image2
// muxer no longer says so, but fails at the second picture without one, unless
// told to overwrite a single file.
bool NeedsNumber(const TOutputFile& file) {
    const AVOutputFormat& format = *file.context->oformat;
    if (format.flags & AVFMT_NEEDNUMBER) return true;
    if (std::string_view(format.name) != "image2") return false;
    const char* update = file.muxerOptions.Find("update");
    // Any other value of "update" means one file that is overwritten, which needs no number.
    return !update || std::string_view(update) == "0" || std::string_view(update) == "false";
}

std::string Sys(const String& name) { return name.ToUtf8(); }

// A file name (no URL) that names no existing file other than a regular one.
bool IsRegularFileName(const String& name) {
    const size_t colon = name.find(u':');
    if (colon != String::npos && name.find(u'/') > colon) return false;
    std::error_code error;
    const auto status = std::filesystem::status(Sys(name), error);
    // A device or a pipe exists but is not regular, so it is written directly and not replaced
    // through a rename.
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

// Changes the name the muxer context opens. FFmpeg frees the url with its own allocator, hence
// av_strdup, and the copy is made first so that a failed allocation leaves the old name in place.
void WriteUnder(AVFormatContext* context, const String& name) {
    char* url = avlib::av_strdup(name.ToUtf8().c_str());
    if (!url) throw EOutOfMemory("Out of memory");
    avlib::av_freep(&context->url);
    context->url = url;
}

// What a run wrote and did not commit: the partial file, or each picture of an image sequence.
void RemoveWritten(const TOutputFile& file) {
    std::error_code ignored;
    // Equal names mean the output was written in place, and then nothing is removed here. Errors
    // are ignored because this runs from a destructor.
    if (file.writtenName != file.name) std::filesystem::remove(Sys(file.writtenName), ignored);
    if (!(file.context->oformat->flags & AVFMT_NOFILE)) return;
    const std::optional<TFramePattern> pattern = FramePatternOf(file.name);
    if (!pattern) return;
    const char* start = file.muxerOptions.Find("start_number");
    const int64_t first = start ? std::strtoll(start, nullptr, 10) : 1;
    // Each packet is one picture: with a start number of 5 and 3 packets, pictures 5, 6 and 7 go.
    // Without the option, numbering starts at 1.
    for (int64_t number = first; number < first + file.packets; ++number)
        std::filesystem::remove(Sys(FrameFileName(*pattern, number)), ignored);
}

// Takes lines of the form key=value, split at the first equals sign: "title=a=b" sets title to
// "a=b". Lines without one are skipped.
void SetMetadata(AVFormatContext* context, const TStrings& lines) {
    for (int i = 0; i < lines.Count(); ++i) {
        const String line = lines.Strings(i);
        const auto equals = line.find(u'=');
        if (equals == String::npos) continue;
        if (avlib::av_dict_set(&context->metadata, line.substr(0, equals).ToUtf8().c_str(),
                               line.substr(equals + 1).ToUtf8().c_str(), 0) < 0)
            throw EOutOfMemory("Out of memory");
    }
}

} // namespace

TOutputStream::~TOutputStream() {
    if (encoderContext) {
        const TCodecLocked locked;
        // The statistics text is not freed along with the context, so it goes first, while the
        // context still points to it.
        avlib::av_freep(&encoderContext->stats_in);
        avlib::avcodec_free_context(&encoderContext);
    }
    avlib::av_bsf_free(&bitstreamFilters);
}

// The file is closed before it is removed, and the context is freed last because RemoveWritten
// still reads its format. After a commit the pb is already null and closing it again does nothing.
TOutputFile::~TOutputFile() {
    if (!context) return;
    if (!(context->oformat->flags & AVFMT_NOFILE)) avlib::avio_closep(&context->pb);
    if (created && !committed) RemoveWritten(*this);
    avlib::avformat_free_context(context);
}

// Asks Taken for as long as the name is held. A different name in answer is checked in its turn;
// permission to replace, or the same name again, ends the loop with the current one. Without a
// handler the name is returned as it is.
String OutputNameToOpen(int index, const String& name, const TOutputTaken& taken) {
    String open = name;
    for (;;) {
        if (!taken || !OutputNameHeld(open)) return open;
        String other = open;
        bool replace = false;
        taken(index, other, replace);
        if (replace || other == open) return open;
        open = other;
    }
}

// Commits the files one after another. When one fails, those before it stay committed, while it
// and the later ones stay uncommitted and are removed by their destructors.
void CommitOutputFiles(TConversionRun& run, const TOutputTaken& taken, const TOutputCommit& commit,
                       const String& mark) {
    for (size_t index = 0; index < run.outputFiles.size(); ++index) {
        TOutputFile& file = *run.outputFiles[index];
        if (!file.created) continue;
        // Closing writes out what is still buffered, so the stamp taken below sees the finished
        // file.
        if (!(file.context->oformat->flags & AVFMT_NOFILE)) avlib::avio_closep(&file.context->pb);
        const auto told = [&] {
            // Reads file.name at the time of the call, so after a change of name Commit is told
            // the new one.
            if (commit && file.stamp) commit(int(index), file.name, *file.stamp);
        };
        const auto marked = [&] {
            if (!mark.IsEmpty() && file.stamp) MarkOutput(file.writtenName, mark, *file.stamp);
        };
        // Written in place, such as a URL, a device or an image sequence: there is nothing to
        // rename.
        if (file.writtenName == file.name) {
            file.stamp = OutputStampOf(file.name);
            marked();
            told();
            file.committed = true;
            continue;
        }
        // Renaming keeps the size and time: the partial file is the run's own.
        file.stamp = OutputStampOf(file.writtenName);
        // Marked while still under the partial name, so the file has its mark before it appears
        // under the final one.
        marked();
        for (;;) {
            // Commit hears of the name before the file takes it, and again in each round that
            // tries another name.
            told();
            if (RenameFile(file.writtenName, file.name)) break;
            // errno is read straight after the failed rename, before another call can change it.
            std::error_code error(errno, std::generic_category());
            String other = file.name;
            bool replace = false;
            if (error == std::errc::file_exists) {
                // Without a handler, a file is replaced only if it was already there when the
                // output was opened. One that has turned up since makes the commit fail.
                if (taken) taken(int(index), other, replace);
                else replace = file.replaces;
            }
            if (replace) {
                error.clear();
                // Unlike the first attempt, this rename overwrites an existing target.
                std::filesystem::rename(Sys(file.writtenName), Sys(file.name), error);
                if (!error) break;
            } else if (error == std::errc::file_exists && other != file.name) {
                // The new name may be taken as well, so it goes through the whole round again.
                file.name = other;
                continue;
            }
            throw Exception(
                Fmt("Could not rename %s to %s: %s", file.writtenName, file.name, String(error.message())));
        }
        file.committed = true;
    }
}

// An empty name gives null and is no error. The lookup goes by the format's short name alone, as
// no file name is passed.
const AVOutputFormat* ResolveOutputFormat(const String& name) {
    if (name.empty()) return nullptr;
    const AVOutputFormat* format = avlib::av_guess_format(name.ToUtf8().c_str(), nullptr, nullptr);
    if (!format) throw Exception(Fmt("Unknown Output format %s", name));
    return format;
}

// Turns map lines into entries of run.streamMaps, so the inputs must be open by then. "1:a" takes
// every audio stream of the second input. A line that matches nothing adds no entry.
void BuildStreamMaps(TConversionRun& run, const TStrings& lines) {
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = LowerCase(lines.Strings(i)).ToUtf8();
        char* rest = nullptr;
        const long number = std::strtol(line.c_str(), &rest, 0);
        const int fileCount = static_cast<int>(run.inputFiles.size());
        // The range is checked while the number is still a long, before the casts to int below
        // could cut it short.
        if (number < 0 || number >= fileCount)
            throw Exception(Fmt("Invalid input file index:%d",
                                static_cast<int>(std::clamp<long>(number, INT32_MIN, INT32_MAX))));
        if (*rest == ':') ++rest;
        const String specifier(rest);
        const TInputFile& file = *run.inputFiles[number];
        for (int s = 0; s < file.streamCount; ++s)
            if (MatchStreamSpecifier(file.context, file.context->streams[s], specifier) > 0)
                run.streamMaps.push_back({static_cast<int>(number), s, static_cast<int>(number), s});
    }
}

// Opens one output and leaves it ready for its header. The inputs and stream maps have to be in
// the run already, and codec and format options set there must be meant for this output, since
// they are used up here.
void OpenOutputFile(TConversionRun& run, const TAVConvertOptions& options, const String& fileName,
                    TOutputParameters& remembered) {
    RememberOutputParameters(remembered, options);

    const String formatName = Trim(options.OutputFormat());
    AVFormatContext* context = nullptr;
    // A format name in the options decides; otherwise the file name's extension does. The context
    // stays null when neither fits.
    avlib::avformat_alloc_output_context2(&context, nullptr,
                                          formatName.empty() ? nullptr : formatName.ToUtf8().c_str(),
                                          fileName.ToUtf8().c_str());
    if (!context) throw Exception(Fmt("Unable to find a suitable output format for %s", fileName));
    const int fileIndex = static_cast<int>(run.outputFiles.size());
    run.outputFiles.push_back(std::make_unique<TOutputFile>());
    TOutputFile& file = *run.outputFiles.back();
    // From here the run's file owns the context, so any later throw frees it through ~TOutputFile.
    file.context = context;
    // All streams added from here to the end of this call belong to this file, so they lie next to
    // each other.
    file.firstStream = static_cast<int>(run.outputStreams.size());
    file.recordingTime = options.RecordingTime();
    file.sizeLimit = options.LimitFileSize();

    TDisabledTypes disabled{options.VideoOptions()->VideoDisable(), options.AudioOptions()->AudioDisable(),
                            options.SubtitleOptions()->SubtitleDisable()};
    // Comes before maps and automatic choice, since it marks the types that the graphs have
    // supplied.
    BindComplexOutputs(run, options, fileIndex, remembered, disabled);
    if (const int lineCount = options.StreamMaps()->Count(); lineCount > 0) {
        // As many maps as there are lines; a line may have made none or several.
        for (int i = 0; i < std::min(lineCount, static_cast<int>(run.streamMaps.size())); ++i) {
            const TStreamMap& map = run.streamMaps[i];
            // A map counts streams within its file. If that file's first stream is number 2 in the
            // run, its stream 1 is input stream 3.
            NewStreamFrom(run, options, fileIndex, run.inputFiles[map.file]->firstStream + map.stream, remembered,
                          disabled);
        }
    } else {
        ChooseStreams(run, options, fileIndex, remembered, disabled);
    }
    SetMetadata(context, *options.MetaData());
    // Copied because the reset at the end clears the run's own options.
    file.muxerOptions = run.options.FormatOptions().Copy();

    if (NeedsNumber(file) && !avlib::av_filename_number_test(context->url))
        throw Exception(Fmt("Could not write to file %s: a sequence of pictures needs a picture number in the name",
                            fileName));
    // The two names stay equal unless a partial name is set below; the commit and the clean-up
    // tell by this whether there is a file to rename or remove.
    file.name = file.writtenName = fileName;
    // An image sequence's muxer opens its pictures itself, in the folder made here.
    if (const String folder = ExtractFileDir(fileName);
        !folder.empty() && (!(context->oformat->flags & AVFMT_NOFILE) || FramePatternOf(fileName)))
        ForceDirectories(folder);
    if (!(context->oformat->flags & AVFMT_NOFILE)) {
        if (IsRegularFileName(fileName)) {
            // Noted now, before a long run, for the commit to tell an old file from one made in
            // the meantime.
            file.replaces = FileExists(fileName);
            // Writing under another name leaves an existing file untouched until the new one is
            // complete.
            WriteUnder(context, file.writtenName = PartialOutputName(fileName));
        }
        if (const int opened = avlib::avio_open(&context->pb, context->url, AVIO_FLAG_WRITE); opened < 0)
            throw Exception(Fmt("Could not write to file %s: %s", fileName, AVErrorText(opened)));
    }
    // Set only once the target is open: a failure before this point has written nothing, so the
    // destructor must not remove anything.
    file.created = true;
    // From seconds to microseconds: 0.5 becomes 500000.
    if (const float preload = options.MuxerOptions()->MuxPreload(); preload != 0)
        file.muxerOptions.Set("preload", std::to_string(std::llround(static_cast<double>(preload) * 1000000)));
    context->max_delay = kMaxMuxingDelay;
    run.options.Reset();
}
