// OpenDvdNavigation: the navigation of the DVD reader process, seen from the
// program. Blocks come over in batches, each with the chapter, position and
// time shift the reader gave after reading it, so that Chapter, GetPosition
// and TimeShift answer here for the block the last Read returned.
#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>

#include "engine/DvdEndlessStarts.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdReaderCalls.h"
#include "engine/DvdReaderProcess.h"
#include "engine/InputFaults.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Blocks a Read fetches at most: 1 MB a round trip. A batch after a
// start, a seek or the end of a title is one block, and each next one twice
// the last, so a reader that stops early (a chapter's first block, a scan)
// wastes no reads.
constexpr int32_t kMostBlocksAhead = 512;

// A reader with the disc at Path opened, ByCells by its cells
// (OpenDvdCellNavigation); null when the reader does not start, does not open
// the disc, or fails on it (Failure then says how), with Why telling which.
std::unique_ptr<TDvdReaderProcess> OpenReader(const String& path, bool byCells,
                                              std::optional<TUnreadableDvdTitle>& failure, String& why) {
    String error;
    std::unique_ptr<TDvdReaderProcess> reader = TDvdReaderProcess::Start(error);
    if (!reader) {
        why = DvdCannotOpenMessage(path, error);
        return nullptr;
    }
    // Both calls answer alike.
    std::optional<TDvdCall<TDvdReaderCall::OpenNavigation>::TAnswer> answer;
    const TDvdMessageWriter request = byCells ? DvdRequest<TDvdReaderCall::OpenCellNavigation>({path})
                                              : DvdRequest<TDvdReaderCall::OpenNavigation>({path});
    if (!reader->Call(request, DvdReaderBounds().open, DvdAnswerInto<TDvdReaderCall::OpenNavigation>(answer))) {
        failure = reader->FailureOn(0);
        why = DvdReadFaultMessage(path, {*failure}) + u".";
        return nullptr;
    }
    const auto& [opened, cause, facts] = *answer;
    if (!cause.IsEmpty()) LogDvdReader(cause);
    if (opened) return reader;
    why = cause.IsEmpty() ? String(DvdCannotOpenMessage(path, kNoDvdNavigation)) : cause;
    return nullptr;
}

class TDvdReaderNavigation final : public IDvdNavigation {
public:
    // ByCells: the reader plays titles by their cells.
    TDvdReaderNavigation(const String& path, std::unique_ptr<TDvdReaderProcess> reader, bool byCells)
        : path_(path), reader_(std::move(reader)), byCells_(byCells) {}

    int TitleCount() override {
        const auto answer = Ask<TDvdReaderCall::TitleCount>();
        return answer ? std::get<0>(*answer) : 0;
    }

    std::optional<TDvdTitleRecord> ScanTitle(int title) override {
        inHand_ = title;
        fault_.reset();
        const auto answer = Ask<TDvdReaderCall::ScanTitle>({title});
        if (!answer) return std::nullopt;
        fault_ = std::get<1>(*answer);
        return std::get<0>(*answer);
    }

    bool Start(const TDvdTitleRecord& title, int chapter) override {
        inHand_ = started_ = title.index;
        startedChapter_ = chapter;
        next_.reset();
        if (Position<TDvdReaderCall::Start>({title.index, chapter})) return true;
        if (!byCells_) {
            if (!fault_ || fault_->fault != TDvdFault::Endless) return false;
            // The library's machine jumps without end before the title
            // plays: from now on titles of the disc play by their cells,
            // without it.
            byCells_ = true;
            RememberDvdStartEndless(path_);
            if (Position<TDvdReaderCall::Start>({title.index, chapter})) return true;
        }
        // A title that cannot play by its cells either is left out for the jumps.
        if (!fault_) fault_ = TUnreadableDvdTitle{title.index, -1, TDvdFault::Endless};
        return false;
    }

    std::vector<TDvdPlayedStretch> Played() override {
        if (started_ == 0) return {};
        auto answer = Ask<TDvdReaderCall::Played>();
        return answer ? std::move(std::get<0>(*answer)) : std::vector<TDvdPlayedStretch>();
    }

    int AngleCount() override {
        const auto answer = Ask<TDvdReaderCall::AngleCount>();
        return answer ? std::get<0>(*answer) : 0;
    }

    void Stop() override {
        Forget();
        started_ = 0;
        next_.reset();
        fault_.reset();
        if (reader_) Ask<TDvdReaderCall::Stop>();
    }

    // The blocks fetched ahead in the former angle are dropped: DvdStream
    // sets the angle before it seeks.
    void SetAngle(int angle) override {
        Forget();
        angle_ = angle;
        Ask<TDvdReaderCall::SetAngle>({angle});
    }

    int Chapter() override { return Place().chapter; }

    int Read(uint8_t* block, int& length) override {
        if (ahead_.empty() && !FetchAhead()) return -1;
        TDvdFetchedBlock fetched = std::move(ahead_.front());
        ahead_.pop_front();
        place_ = fetched.place;
        next_ = fetched.place.position + 1;
        if (fetched.result < 0) {
            fault_ = fetched.fault;
            batch_ = 1;
            return -1;
        }
        std::copy(fetched.bytes.begin(), fetched.bytes.end(), block);
        length = static_cast<int>(fetched.bytes.size());
        return 1;
    }

    std::optional<TUnreadableDvdTitle> Fault() override { return fault_; }

    bool Seek(int64_t block) override {
        // A reader started again has no title: it starts the one in hand first.
        if (!reader_ && started_ != 0) {
            TDvdTitleRecord title;
            title.index = started_;
            if (!Start(title, startedChapter_)) return false;
        }
        if (started_ == 0) return false;
        inHand_ = started_;
        next_ = block;
        return Position<TDvdReaderCall::Seek>({block});
    }

    void GetPosition(int64_t& position, int64_t& length) override {
        const TDvdPlace& place = Place();
        position = place.position;
        length = place.length;
    }

    int64_t TimeShift() override { return Place().timeShift; }

private:
    // Call's answer to Values from the reader, started again (and the disc
    // opened) when an earlier call ended it; nothing when it does not
    // answer, with the reader's failure as the fault of the title in hand.
    // A reader stopped from outside is started again once where it was, and
    // asked again.
    template <TDvdReaderCall Call>
    std::optional<typename TDvdCall<Call>::TAnswer> Ask(const typename TDvdCall<Call>::TRequest& values = {}) {
        std::optional<typename TDvdCall<Call>::TAnswer> answer;
        if (!reader_ && !Reopen()) return answer;
        const TDvdMessageWriter request = DvdRequest<Call>(values);
        if (reader_->Call(request, DvdReaderBounds().call, DvdAnswerInto<Call>(answer))) return answer;
        TUnreadableDvdTitle failure = reader_->FailureOn(inHand_);
        if (failure.fault == TDvdFault::Stopped && Resume(failure)) {
            if (reader_->Call(request, DvdReaderBounds().call, DvdAnswerInto<Call>(answer))) return answer;
            failure = reader_->FailureOn(inHand_);
        }
        Lose(failure);
        return answer;
    }

    bool Reopen() {
        std::optional<TUnreadableDvdTitle> failure;
        String why;
        reader_ = OpenReader(path_, byCells_, failure, why);
        if (failure) Lose(*failure);
        return reader_ != nullptr;
    }

    // Puts a new reader where the one that failed was: the disc opened, the
    // title started, the angle set and the block read next sought. Whether
    // it could; else Failure says why when the new reader failed too.
    bool Resume(TUnreadableDvdTitle& failure) {
        std::optional<TUnreadableDvdTitle> failed;
        String why;
        reader_ = OpenReader(path_, byCells_, failed, why);
        if (failed) failure = *failed;
        if (!reader_) return false;
        if (started_ == 0) return true;
        return Step<TDvdReaderCall::Start>({started_, startedChapter_}, failure) &&
               (!angle_ || Step<TDvdReaderCall::SetAngle>({*angle_}, failure)) &&
               (!next_ || Step<TDvdReaderCall::Seek>({*next_}, failure));
    }

    // A step of Resume: whether the reader took it (and, for a start or a
    // seek, could); else Failure says why when the reader failed.
    template <TDvdReaderCall Call>
    bool Step(const typename TDvdCall<Call>::TRequest& values, TUnreadableDvdTitle& failure) {
        std::optional<typename TDvdCall<Call>::TAnswer> answer;
        if (!reader_->Call(DvdRequest<Call>(values), DvdReaderBounds().call, DvdAnswerInto<Call>(answer))) {
            failure = reader_->FailureOn(inHand_);
            return false;
        }
        if constexpr (std::tuple_size_v<typename TDvdCall<Call>::TAnswer> == 0) return true;
        else return std::get<0>(*answer);
    }

    void Lose(const TUnreadableDvdTitle& failure) {
        reader_.reset();
        Forget();
        place_ = TDvdPlace{};
        fault_ = failure;
        fault_->title = inHand_;
    }

    // Drops what was fetched ahead and what the reader said of its place.
    void Forget() {
        ahead_.clear();
        batch_ = 1;
        place_.reset();
    }

    // Sends a Start or a Seek: whether it could, its fault and the place it reached.
    template <TDvdReaderCall Call>
    bool Position(const typename TDvdCall<Call>::TRequest& values) {
        Forget();
        fault_.reset();
        const auto answer = Ask<Call>(values);
        if (!answer) return false;
        const auto& [done, fault, place] = *answer;
        place_ = place;
        fault_ = fault;
        return done;
    }

    const TDvdPlace& Place() {
        if (!place_ && reader_)
            if (const auto answer = Ask<TDvdReaderCall::Place>()) place_ = std::get<0>(*answer);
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
        auto answer = Ask<TDvdReaderCall::ReadBlocks>({batch_});
        if (!answer) return false;
        std::vector<TDvdFetchedBlock>& fetched = std::get<0>(*answer);
        ahead_.assign(std::make_move_iterator(fetched.begin()), std::make_move_iterator(fetched.end()));
        batch_ = std::min(batch_ * 2, kMostBlocksAhead);
        return !ahead_.empty();
    }

    const String path_;
    std::unique_ptr<TDvdReaderProcess> reader_; // null after it failed, until the next call
    int inHand_ = 0;  // the title scanned, started or read last; 0 for none
    int started_ = 0; // the title started; 0 for none
    int32_t startedChapter_ = 1;
    std::optional<int32_t> angle_; // set last
    std::optional<int64_t> next_;  // the block the next Read returns, when a seek or a read tells
    bool byCells_ = false; // the reader plays titles by their cells (OpenDvdCellNavigation)
    std::optional<TUnreadableDvdTitle> fault_;
    std::optional<TDvdPlace> place_; // of the block read last, or where a start or seek led
    std::deque<TDvdFetchedBlock> ahead_;
    int32_t batch_ = 1;
};

} // namespace

std::unique_ptr<IDvdNavigation> OpenDvdNavigationOrRaise(const String& path) {
    const bool byCells = DvdStartKnownEndless(path);
    std::optional<TUnreadableDvdTitle> failure;
    String why;
    std::unique_ptr<TDvdReaderProcess> reader = OpenReader(path, byCells, failure, why);
    if (!reader && failure) throw EDvdReadFault(why, *failure);
    if (!reader) throw Exception(why);
    return std::make_unique<TDvdReaderNavigation>(path, std::move(reader), byCells);
}

std::unique_ptr<IDvdNavigation> OpenDvdNavigation(const String& path) {
    try {
        return OpenDvdNavigationOrRaise(path);
    } catch (const EDvdReadFault& fault) {
        if (fault.Where().reader) throw;
        return nullptr;
    } catch (const Exception&) {
        return nullptr;
    }
}
