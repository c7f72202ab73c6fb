#pragma once
// The output side of a conversion: stream maps, one record per opened output
// file and one per stream created in it, in creation order.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/AVDict.h"
#include "engine/AVPointers.h"
#include "engine/OutputNames.h"
#include "engine/VideoBufferChannel.h"

class TAVConvertOptions;
class TStrings;
struct TConversionRun;
struct TOutputFilter;

// An input stream chosen by a StreamMaps line, with its synchronisation reference.
struct TStreamMap {
    int file = 0;
    int stream = 0;
    int syncFile = 0;
    int syncStream = 0;
};

// Output parameters a converter keeps from one output opening to the next
// (and across runs): each is taken from the option set only when set there.
struct TOutputParameters {
    int channels = 0;
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE; // reset at every output opening
    int frameWidth = 0;
    int frameHeight = 0;
};

struct TOutputStream {
    TOutputStream() = default;
    ~TOutputStream();
    TOutputStream(const TOutputStream&) = delete;
    TOutputStream& operator=(const TOutputStream&) = delete;

    int fileIndex = 0;
    int index = 0; // within its file
    int sourceIndex = -1; // input stream; -1 when a filter graph feeds it
    AVStream* stream = nullptr; // the muxer's
    const AVCodec* encoder = nullptr; // none for stream copy or when no encoder was found
    bool streamCopy = false;
    // Holds the encoder parameters until the encoder is opened.
    AVCodecContext* encoderContext = nullptr;
    TAVDict encoderOptions;
    // Bit/s the encoder is opened with in place of a "b" of its options; 0: none.
    int64_t bitrate = 0;
    // Parsed, not yet initialised.
    AVBSFContext* bitstreamFilters = nullptr;
    // Video.
    AVRational forcedFrameRate{0, 0}; // 0/0: none
    float aspectRatio = 0; // display aspect ratio, 0: none
    // Filter chain of the stream's simple filter graph.
    std::string filterText;
    int scalerFlags = SWS_BICUBIC;
    // The filter graph output that feeds an encoded audio or video stream.
    TOutputFilter* filter = nullptr;

    bool encodingNeeded = false;
    // No more packets are written: a limit was reached or the source ended.
    bool finished = false;
    // The stream's filter graph waits for an input that has nothing ready.
    bool unavailable = false;
    // Frames encoded (video) or packets written (other streams and copied video).
    int64_t frameNumber = 0;
    int64_t maxFrames = INT64_MAX;
    // Next output timestamp in the encoder's time base.
    int64_t syncOpts = 0;
    // Dts of the last packet written, in the stream's time base (AV_NOPTS_VALUE: none yet).
    int64_t lastMuxedDts = AV_NOPTS_VALUE;
    // Frame rate the video encoder was set up with.
    AVRational frameRate{0, 1};
    TFramePtr filteredFrame;
    // First pass: receives the encoder's statistics.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> statsFile{nullptr, std::fclose};
    // Present while OnVideoBuffer is assigned.
    std::unique_ptr<TVideoBufferChannel> videoBuffer;
};

struct TOutputFile {
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    AVFormatContext* context = nullptr;
    // The output's name, and the name it is written under until the run
    // commits it (see OutputNames.h; the same for an image sequence).
    String name;
    String writtenName;
    // Whether the run created what it writes, and whether that was committed.
    // The destructor removes what was created and not committed.
    bool created = false;
    bool committed = false;
    // Whether a file held the output's name when the run opened it: without
    // a TOutputTaken the commit replaces that file (the caller chose the
    // name), and keeps one that came meanwhile.
    bool replaces = false;
    // What the commit gave the output's name (none for a URL).
    std::optional<TOutputStamp> stamp;
    // Packets given to the muxer: an image sequence's pictures.
    int64_t packets = 0;
    // The format options when the file was opened, with "preload".
    TAVDict muxerOptions;
    // Position of the file's first stream among the run's output streams.
    int firstStream = 0;
    int64_t recordingTime = 0; // microseconds
    int64_t sizeLimit = 0;     // bytes
    bool headerWritten = false;
};

// The muxer named by Name; null for an empty name. Raises "Unknown Output format %s".
const AVOutputFormat* ResolveOutputFormat(const String& name);

// One map per input stream that a line "file index[:stream specifier]"
// selects (an empty specifier selects every stream of the file). Raises
// "Invalid input file index:%d".
void BuildStreamMaps(TConversionRun& run, const TStrings& lines);

// Asked when a file holds the name of output Index as the run opens or
// commits it: sets Replace to write over that file, or Name to another name
// the run takes instead. Left as they were, nothing is replaced.
using TOutputTaken = std::function<void(int index, String& name, bool& replace)>;

// Name, or the name Taken gives while a file holds it (OutputNameHeld).
String OutputNameToOpen(int index, const String& name, const TOutputTaken& taken);

// Told of output Index just before its file takes Name (for a file written
// under its own name, once it is closed): the stamp the name will hold.
using TOutputCommit = std::function<void(int index, const String& name, const TOutputStamp& stamp)>;

// Gives each created output of the run its own name, closing it first, and
// records its stamp. A file that holds the name is replaced only when Taken
// says so (without Taken: when it held it at the opening). Raises "Could not
// rename %s to %s: %s" when the file system refuses or a file holds the name
// that is neither replaced nor moved away from. With a Mark, each file
// carries it (MarkOutput) before it takes its name.
void CommitOutputFiles(TConversionRun& run, const TOutputTaken& taken, const TOutputCommit& commit = nullptr,
                       const String& mark = String());

// Opens output FileName: gives the unbound outputs of the complex filter graphs
// streams of their own, chooses its other streams from the stream maps (or
// picks the largest video, the audio with most channels and the first
// subtitle, of the types no complex filter graph output took),
// sets up their encoders or stream copy, creates the output's folder and opens
// the file for writing under its partial name (an image sequence, a URL or an
// existing file that is not a regular one under its own). Raises the messages
// of the output opening, among them "Could not write to file %s". Resets Run's
// option state.
void OpenOutputFile(TConversionRun& run, const TAVConvertOptions& options, const String& fileName,
                    TOutputParameters& remembered);
