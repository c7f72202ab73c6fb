#pragma once
// The 2048-byte blocks of chapters First..Last of one DVD title in one camera
// angle, as the title plays them from First until it leaves them
// (IDvdNavigation::Start), as a read-only stream, fed through a ring, for
// FFmpeg through the stream protocol ("stream:<id>.vob"). Making it reads nothing: the disc is
// opened by Open, or by the first Seek, Read or Size, on the thread that
// calls it, which may wait long on a slow drive or a disc whose navigation
// loops until the reader's bound. Its size is known from then on; only seeks
// from the beginning are served. A block that does not read ends its data
// early, and it tells why (IStreamFault). One thread at a time uses it.
//
// A range that ends inside a video object has the sound of its last pictures
// in the first blocks of the chapter after it, where the disc's muxing puts
// sound behind its pictures: those blocks follow the range's, holding that
// sound alone, and PicturesEnd tells where the conversion ends the sound.
//
// The times of the blocks run on through the title's cells: those of a cell
// whose clock starts again are moved on from the end of the cell before it
// (IDvdNavigation::TimeShift).
//
// The disc stays open, through its reader process, from its opening until
// the reading ends (ReleaseReading); the next seek or read opens it again.
//
// Interrupt, from any thread, ends the stream's reading at once, a wait on
// its reader process included: a stopped conversion does not wait on a
// reader that hangs or errs.

#include <memory>
#include <optional>
#include <vector>

#include "engine/CircularBuffer.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdReaderProcess.h"
#include "engine/StreamProtocol.h"
#include "platform/rtl/Stream.h"

class TDvdStream : public TStream, public IStreamFault, public IStreamRelease, public IStreamName {
public:
    static constexpr int32_t kRingSize = 49766400;

    // Title and chapters count from 1.
    TDvdStream(const String& path, int title, int angle, int firstChapter, int lastChapter,
               const TDvdNavigationOpener& open = OpenDvdNavigation);

    // Opens the disc, scans the title, finds the range's blocks and starts
    // it, unless done. Raises Exception "Can not open DVD" (or the opener's
    // own), "Can not open title" or "Can not start chapter", the last also unless 1 <= FirstChapter
    // <= LastChapter <= the title's chapter count; in place of the last two,
    // the disc's words when it does not read there. A stream that did not
    // open stays so, without asking the disc again: every later Open raises
    // the same, and Seek, Read and Size fail with ReadFault telling why.
    void Open();
    // Count bytes; fewer at the end of the range, after a navigation error,
    // or when Count is more than the ring holds, or after the disc did not
    // open, or not again (ReadFault says so). The range ends at its size
    // whatever the navigation goes on to give, at a block of no bytes,
    // which ReadFault blames on the DVD reader, and at a read error that
    // leaves the place where an earlier one of the reading was, or comes
    // past the title's end: the title is damaged there.
    int64_t Read(void* buffer, int64_t count) override;
    // DvdReadFaultMessage for the block that did not read and so ended the
    // reads or failed the seek since the last seek, or why the disc did not
    // open; empty when none did.
    String ReadFault() const override { return fault_; }
    // Where and why the disc did not read when ReadFault tells that: the
    // title, the block and the kind of fault; nothing for other faults.
    const std::optional<TUnreadableDvdTitle>& ReadFaultWhere() const noexcept { return faultWhere_; }
    // What the DVD reader did wrong by itself when that kept the disc from opening.
    const std::optional<TDvdReaderFailure>& OpenReaderFailure() const noexcept { return openReaderFailure_; }
    int64_t Write(const void*, int64_t) override { return 0; }
    // "<disc> (title <n>)"
    String InputName() const override;
    // Offset from the beginning, clamped to the size: a whole number of
    // blocks is sought by the navigation and the rest read past. -1 for
    // other origins (which change nothing), negative offsets, and positions
    // the navigation cannot reach.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // The blocks of the range and of its sound after it, in bytes; -1 when
    // the disc does not open.
    int64_t Size() override;
    // Once open, when sound follows the range's blocks: the presentation
    // time (90 kHz) where the range's pictures end.
    std::optional<int64_t> PicturesEnd() const noexcept { return picturesEnd_; }
    // Closes the disc and ends its reader process.
    void ReleaseReading() noexcept override;
    // Any thread: the reading under way and every later opening, seek and
    // read end, their fault "The reading of <InputName> was stopped".
    void Interrupt() noexcept { stop_.Stop(); }

private:
    // Open's work on a stream not opened yet; leaves the navigation to Open when it raises.
    void FindRange();
    // Open, telling whether the stream is open rather than raising.
    bool Opens();
    // Fills the ring from the blocks of chapters First..Last and takes up to Count bytes.
    int64_t ReadChapters(void* buffer, int64_t count, int first, int last);
    // The position of Chapter's first block, which is read into Block;
    // Length receives the title's length in blocks.
    int64_t FirstBlockOf(int chapter, int64_t& length, uint8_t* block);
    // Keeps the range's sound from the blocks after Next, the first block of
    // the chapter after the range, which the navigation has just read.
    void GatherTrailingSound(const uint8_t* next);
    // Keeps the fault when the navigation failed where the disc does not read.
    void NoteUnreadable();
    // Keeps Where as the fault, in DvdReadFaultMessage's words.
    void Fail(const TUnreadableDvdTitle& where);
    // Whether Interrupt was called; the fault then says so.
    bool Interrupted();
    // Raises the fault, or Otherwise when there is none.
    [[noreturn]] void Raise(const char* otherwise) const;
    // Opens the disc again after ReleaseReading, in the range's title and
    // angle; whether it could (else the fault says why).
    bool Reopen();

    String path_;
    String fault_;
    std::optional<TUnreadableDvdTitle> faultWhere_;
    // The range was found; or why that failed, which is final.
    bool opened_ = false;
    String openFailure_;
    std::optional<TDvdReaderFailure> openReaderFailure_;
    TDvdNavigationOpener open_;
    // Null before the opening and after ReleaseReading.
    std::unique_ptr<IDvdNavigation> navigation_;
    // The title's number alone until the range is found.
    TDvdTitleRecord title_;
    int angle_ = 1;
    int first_ = 0;
    int last_ = 0;
    // Of the next byte read.
    int64_t position_ = 0;
    TCircularBuffer ring_;
    int64_t startBlock_ = 0;
    int64_t size_ = 0;
    // The blocks of sound after the range, and how much of them was read
    // (-1 while reading the range).
    std::vector<uint8_t> trail_;
    int64_t trailRead_ = -1;
    std::optional<int64_t> picturesEnd_;
    // Sought to the size: reads give nothing until the next seek.
    bool atEnd_ = false;
    TDvdCallStop stop_;
};
