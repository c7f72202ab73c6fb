#include "platform/ui/graphics/JPEGImage.h"

// libjpeg reports errors by calling error_exit, which must not return. Ours
// leaves libjpeg by longjmp back to Guarded below, and only there, once libjpeg
// is left, does C++ raise. Between the setjmp and any longjmp run only libjpeg
// and the plain steps and callbacks of this file, which create no object with
// a destructor, so the jump skips no clean-up.
#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/rtl/ResourceStrings.h"
#include "platform/ui/UiErrors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/GraphicStrings.h"

RTL_PUBLISHED_NONE(TJPEGImage);

namespace {

// The most memory libjpeg may take for one picture (the coefficients of a
// progressive picture are held whole): as much as the largest bitmap.
constexpr long kMaxDecoderMemory = long{1} << 31;
// Progressive pictures have about ten scans; each scan walks the whole
// picture again, so a file of thousands of tiny scans would take minutes.
constexpr int kMaxScans = 1000;

struct TJpegError {
    jpeg_error_mgr manager; // first: libjpeg hands back its address
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool outOfMemory;
};

struct TJpegDecoder {
    jpeg_decompress_struct info;
    TJpegError error;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    const uint8_t* data;
    size_t size;
};

[[noreturn]] void Leave(j_common_ptr info, const char* message) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    std::snprintf(error->message, sizeof error->message, "%s", message);
    std::longjmp(error->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    error->outOfMemory = info->err->msg_code == JERR_OUT_OF_MEMORY || info->err->msg_code == JERR_NO_BACKING_STORE;
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (recoverable corruption) are neither printed nor fatal.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The whole file is in the buffer from the start: asking for more means it was cut short.
boolean FillInputBuffer(j_decompress_ptr info) {
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    if (size_t(count) > info->src->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= size_t(count);
}

void CheckScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) Leave(info, "Too many scans");
}

using TStep = void (*)(TJpegDecoder& decoder, void* context);

// Runs Step under the error handler; false when libjpeg gave up (the reason in decoder.error).
bool Guarded(TJpegDecoder& decoder, TStep step, void* context) {
    if (setjmp(decoder.error.jump) != 0) return false;
    step(decoder, context);
    return true;
}

// Opens the decoder on the data and reads the header; only greyscale and colour pictures pass.
void OpenStep(TJpegDecoder& decoder, void*) {
    jpeg_decompress_struct& info = decoder.info;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    decoder.source.next_input_byte = decoder.data;
    decoder.source.bytes_in_buffer = decoder.size;
    decoder.source.init_source = InitSource;
    decoder.source.fill_input_buffer = FillInputBuffer;
    decoder.source.skip_input_data = SkipInputData;
    decoder.source.resync_to_restart = jpeg_resync_to_restart;
    decoder.source.term_source = TermSource;
    info.src = &decoder.source;
    decoder.progress.progress_monitor = CheckScans;
    info.progress = &decoder.progress;
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
        info.jpeg_color_space != JCS_RGB)
        Leave(reinterpret_cast<j_common_ptr>(&info), "Colour space not supported");
}

// Starts decoding in blue, green, red bytes: a progressive picture's scans are
// all read here, into coefficients held whole (within kMaxDecoderMemory).
void StartStep(TJpegDecoder& decoder, void*) {
    jpeg_decompress_struct& info = decoder.info;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 3)
        Leave(reinterpret_cast<j_common_ptr>(&info), "Unexpected output format");
}

struct TRows {
    uint8_t* top; // row 0
    ptrdiff_t step; // from one row to the next
};

// Decodes the started picture's rows into Rows.
void RowsStep(TJpegDecoder& decoder, void* context) {
    const TRows& rows = *static_cast<const TRows*>(context);
    jpeg_decompress_struct& info = decoder.info;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows.top + ptrdiff_t(info.output_scanline) * rows.step;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) Leave(reinterpret_cast<j_common_ptr>(&info), "No rows decoded");
    }
}

// Frees what libjpeg holds, also after a failed creation or open.
struct TDestroyDecoder {
    void operator()(TJpegDecoder* decoder) const {
        jpeg_destroy_decompress(&decoder->info);
        delete decoder;
    }
};

// One libjpeg decoder over Data, opened at construction; raises what the steps report.
class TDecoder {
public:
    TDecoder(const uint8_t* data, size_t size) : decoder_(new TJpegDecoder{}) {
        decoder_->info.err = jpeg_std_error(&decoder_->error.manager);
        decoder_->error.manager.error_exit = ErrorExit;
        decoder_->error.manager.output_message = OutputMessage;
        decoder_->data = data;
        decoder_->size = size;
        Run(OpenStep, nullptr); // a member, decoder_ is freed when this raises
    }

    const jpeg_decompress_struct& Info() const { return decoder_->info; }

    void Run(TStep step, void* context) {
        if (Guarded(*decoder_, step, context)) return;
        if (decoder_->error.outOfMemory) throw EOutOfResources(LoadResString(SOutOfResources));
        throw EInvalidGraphic(Format(LoadResString(SInvalidJpeg), {String(decoder_->error.message)}));
    }

private:
    std::unique_ptr<TJpegDecoder, TDestroyDecoder> decoder_;
};

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* source) {
    if (source == this) return;
    if (!source) {
        data_.clear();
        width_ = height_ = 0;
        grayscale_ = false;
        return Changed();
    }
    if (auto* other = dynamic_cast<TJPEGImage*>(source)) {
        data_ = other->data_;
        width_ = other->width_;
        height_ = other->height_;
        grayscale_ = other->grayscale_;
        return Changed();
    }
    TGraphic::Assign(source);
}

void TJPEGImage::SetSize(int width, int height) {
    if (width != width_ || height != height_) throw EInvalidGraphicOperation(LoadResString(SChangeJpegSize));
}

void TJPEGImage::Changed() {
    bitmap_.reset();
    TGraphic::Changed();
}

void TJPEGImage::LoadFromStream(TStream& stream) {
    const int64_t rest = stream.Size() - stream.Position();
    std::vector<uint8_t> data;
    try {
        data.resize(size_t(std::max<int64_t>(rest, 0)));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(LoadResString(SOutOfResources));
    } catch (const std::length_error&) {
        throw EOutOfResources(LoadResString(SOutOfResources));
    }
    stream.ReadBuffer(data.data(), int64_t(data.size()));
    const TDecoder decoder(data.data(), data.size());
    width_ = int(decoder.Info().image_width);
    height_ = int(decoder.Info().image_height);
    grayscale_ = decoder.Info().jpeg_color_space == JCS_GRAYSCALE;
    data_ = std::move(data);
    Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) { stream.WriteBuffer(data_.data(), int64_t(data_.size())); }

TBitmap* TJPEGImage::Bitmap() {
    if (bitmap_ || Empty()) return bitmap_.get();
    // The decoder's memory is taken before the bitmap's: a picture libjpeg
    // cannot hold costs no bitmap.
    TDecoder decoder(data_.data(), data_.size());
    decoder.Run(StartStep, nullptr);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width_, height_);
    TRows rows{bitmap->ScanLine(0), 0};
    if (height_ > 1) rows.step = bitmap->ScanLine(1) - rows.top;
    decoder.Run(RowsStep, &rows);
    bitmap_ = std::move(bitmap);
    return bitmap_.get();
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (TBitmap* bitmap = Bitmap()) bitmap->Draw(canvas, rect);
}
