// OpenDvdNavigation: the navigation of the DVD reader process, seen from the
// program. Blocks come over in batches, each with the chapter, position and
// time shift the reader gave after reading it, so that Chapter, GetPosition
// and TimeShift answer here for the block the last Read returned.
#include <algorithm>
#include <cstring>
#include <deque>

#include "engine/DvdEndlessStarts.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdReaderProcess.h"

namespace {

// Blocks a Read fetches at most: 1 MB a round trip. A batch after a
// start, a seek or the end of a title is one block, and each next one twice
// the last, so a reader that stops early (a chapter's first block, a scan)
// wastes no reads.
constexpr int32_t kMostBlocksAhead = 512;

struct TFetchedBlock {
    int32_t result = -1;
    std::vector<uint8_t> bytes;
    TDvdPlace place;
    std::optional<TUnreadableDvdTitle> fault; // when Result is negative
};

// A reader with the disc at Path opened by Call (OpenNavigation or
// OpenCellNavigation); null, with the reason in Error, when the reader does
// not start, does not open the disc, or fails on it (Failure then says how).
std::unique_ptr<TDvdReaderProcess> OpenReader(const String& path, TDvdReaderCall call,
                                              std::optional<TDvdFault>& failure, String& error) {
    std::unique_ptr<TDvdReaderProcess> reader = TDvdReaderProcess::Start(error);
    if (!reader) {
        error = DvdCannotOpenMessage(path, error);
        return nullptr;
    }
    TDvdMessageWriter request;
    request.Put(call).PutString(path);
    bool opened = false;
    if (!reader->Call(request, DvdReaderBounds().open, [&](TDvdMessageReader& answer) {
            opened = answer.Get<bool>();
            error = answer.GetString();
        })) {
        failure = reader->Failure();
        error = DvdReadFaultMessage(path, {TUnreadableDvdTitle{0, -1, *failure}}) + u".";
        return nullptr;
    }
    if (!error.IsEmpty()) LogDvdReader(error);
    if (opened) return reader;
    if (error.IsEmpty()) error = DvdCannotOpenMessage(path, kNoDvdNavigation);
    return nullptr;
}

class TDvdReaderNavigation final : public IDvdNavigation {
public:
    // ByCells: the reader plays titles by their cells.
    TDvdReaderNavigation(const String& path, std::unique_ptr<TDvdReaderProcess> reader, bool byCells)
        : path_(path), reader_(std::move(reader)), byCells_(byCells) {}

    int TitleCount() override {
        int32_t titles = 0;
        Ask(Request(TDvdReaderCall::TitleCount), [&](TDvdMessageReader& answer) { titles = answer.Get<int32_t>(); });
        return titles;
    }

    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        inHand_ = title;
        fault_.reset();
        std::optional<TDvdTitleRecord> record;
        Ask(Request(TDvdReaderCall::ScanTitle).Put(int32_t(title)), [&](TDvdMessageReader& answer) {
            std::optional<TDvdTitleRecord> scanned;
            if (answer.Get<bool>()) scanned = answer.GetTitle();
            fault_ = answer.GetFault();
            record = std::move(scanned);
        });
        return record;
    }

    bool Start(const TDvdTitleRecord& title, int chapter) override {
        inHand_ = started_ = title.index;
        const TDvdMessageWriter request =
            Request(TDvdReaderCall::Start).Put(int32_t(title.index)).Put(int32_t(chapter));
        if (Position(request)) return true;
        if (!byCells_) {
            if (!fault_ || fault_->fault != TDvdFault::Endless) return false;
            // The library's machine jumps without end before the title
            // plays: from now on titles of the disc play by their cells,
            // without it.
            byCells_ = true;
            RememberDvdStartEndless(path_);
            if (Position(request)) return true;
        }
        // A title that cannot play by its cells either is left out for the jumps.
        if (!fault_) fault_ = TUnreadableDvdTitle{title.index, -1, TDvdFault::Endless};
        return false;
    }

    int AngleCount() override {
        int32_t angles = 0;
        Ask(Request(TDvdReaderCall::AngleCount), [&](TDvdMessageReader& answer) { angles = answer.Get<int32_t>(); });
        return angles;
    }

    void Stop() override {
        Forget();
        started_ = 0;
        fault_.reset();
        if (reader_) Ask(Request(TDvdReaderCall::Stop), [](TDvdMessageReader&) {});
    }

    // The blocks fetched ahead in the former angle are dropped: DvdStream
    // sets the angle before it seeks.
    void SetAngle(int angle) override {
        Forget();
        Ask(Request(TDvdReaderCall::SetAngle).Put(int32_t(angle)), [](TDvdMessageReader&) {});
    }

    int Chapter() override { return Place().chapter; }

    int Read(uint8_t* block, int& length) override {
        if (ahead_.empty() && !FetchAhead()) return -1;
        TFetchedBlock fetched = std::move(ahead_.front());
        ahead_.pop_front();
        place_ = fetched.place;
        if (fetched.result < 0) {
            fault_ = fetched.fault;
            batch_ = 1;
            return -1;
        }
        std::memcpy(block, fetched.bytes.data(), fetched.bytes.size());
        length = static_cast<int>(fetched.bytes.size());
        return 1;
    }

    std::optional<TUnreadableDvdTitle> Fault() override { return fault_; }

    bool Seek(int64_t block) override {
        // A reader started again has no title: it starts the one in hand first.
        if (!reader_ && started_ != 0) {
            TDvdTitleRecord title;
            title.index = started_;
            if (!Start(title, 1)) return false;
        }
        if (started_ == 0) return false;
        inHand_ = started_;
        return Position(Request(TDvdReaderCall::Seek).Put(block));
    }

    void GetPosition(int64_t& position, int64_t& length) override {
        const TDvdPlace& place = Place();
        position = place.position;
        length = place.length;
    }

    int64_t TimeShift() override { return Place().timeShift; }

private:
    static TDvdMessageWriter Request(TDvdReaderCall call) {
        TDvdMessageWriter request;
        request.Put(call);
        return request;
    }

    // Sends Request to the reader, started again (and the disc opened) when
    // an earlier call ended it; false when it does not answer, with the
    // reader's failure as the fault of the title in hand.
    bool Ask(const TDvdMessageWriter& request, const std::function<void(TDvdMessageReader&)>& readAnswer) {
        if (!reader_ && !Reopen()) return false;
        if (reader_->Call(request, DvdReaderBounds().call, readAnswer)) return true;
        Lose(reader_->Failure());
        return false;
    }

    bool Reopen() {
        std::optional<TDvdFault> failure;
        String error;
        reader_ = OpenReader(path_, byCells_ ? TDvdReaderCall::OpenCellNavigation : TDvdReaderCall::OpenNavigation,
                             failure, error);
        if (failure) Lose(*failure);
        return reader_ != nullptr;
    }

    void Lose(TDvdFault failure) {
        reader_.reset();
        Forget();
        place_ = TDvdPlace{};
        fault_ = TUnreadableDvdTitle{inHand_, -1, failure};
    }

    // Drops what was fetched ahead and what the reader said of its place.
    void Forget() {
        ahead_.clear();
        batch_ = 1;
        place_.reset();
    }

    // Sends a Start or a Seek: whether it could, its fault and the place it reached.
    bool Position(const TDvdMessageWriter& request) {
        Forget();
        fault_.reset();
        bool positioned = false;
        Ask(request, [&](TDvdMessageReader& answer) {
            const auto done = answer.Get<bool>();
            const std::optional<TUnreadableDvdTitle> fault = answer.GetFault();
            place_ = answer.Get<TDvdPlace>();
            fault_ = fault;
            positioned = done;
        });
        return positioned;
    }

    const TDvdPlace& Place() {
        if (!place_ && reader_)
            Ask(Request(TDvdReaderCall::Place), [&](TDvdMessageReader& answer) { place_ = answer.Get<TDvdPlace>(); });
        if (!place_) place_ = TDvdPlace{};
        return *place_;
    }

    // Fetches the next batch of blocks; false when the reader is gone (the
    // fault says why) or was never asked to start a title.
    bool FetchAhead() {
        if (!reader_ || started_ == 0) {
            place_ = TDvdPlace{};
            return false;
        }
        const int32_t wanted = batch_;
        const bool answered =
            Ask(Request(TDvdReaderCall::ReadBlocks).Put(wanted), [&](TDvdMessageReader& answer) {
                std::deque<TFetchedBlock> fetched;
                for (int32_t i = 0; i < wanted; ++i) {
                    TFetchedBlock& block = fetched.emplace_back();
                    block.result = answer.Get<int32_t>();
                    const auto length = answer.Get<int32_t>();
                    if (length < 0 || length > kDvdBlockSize) throw EDvdReaderMessage("A block longer than a block");
                    block.place = answer.Get<TDvdPlace>();
                    block.bytes.resize(size_t(length));
                    answer.GetBytes(block.bytes.data(), block.bytes.size());
                    if (block.result < 0) {
                        block.fault = answer.GetFault();
                        break;
                    }
                }
                ahead_ = std::move(fetched);
            });
        if (!answered) return false;
        batch_ = std::min(batch_ * 2, kMostBlocksAhead);
        return !ahead_.empty();
    }

    const String path_;
    std::unique_ptr<TDvdReaderProcess> reader_; // null after it failed, until the next call
    int inHand_ = 0;  // the title scanned, started or read last; 0 for none
    int started_ = 0; // the title started; 0 for none
    bool byCells_ = false; // the reader plays titles by their cells (OpenDvdCellNavigation)
    std::optional<TUnreadableDvdTitle> fault_;
    std::optional<TDvdPlace> place_; // of the block read last, or where a start or seek led
    std::deque<TFetchedBlock> ahead_;
    int32_t batch_ = 1;
};

} // namespace

std::unique_ptr<IDvdNavigation> OpenDvdNavigationOrWhy(const String& path, String& error) {
    const bool byCells = DvdStartKnownEndless(path);
    std::optional<TDvdFault> failure;
    std::unique_ptr<TDvdReaderProcess> reader = OpenReader(
        path, byCells ? TDvdReaderCall::OpenCellNavigation : TDvdReaderCall::OpenNavigation, failure, error);
    return reader ? std::make_unique<TDvdReaderNavigation>(path, std::move(reader), byCells) : nullptr;
}

std::unique_ptr<IDvdNavigation> OpenDvdNavigation(const String& path) {
    String error;
    return OpenDvdNavigationOrWhy(path, error);
}
