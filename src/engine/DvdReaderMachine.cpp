// TDvdMachine::Open: the DVD mode's machine in the DVD reader process, seen
// from the program. The machine's state lives in the reader alone: once the
// reader has failed (a crash, or a step that did not end in time) every
// step is a read error, which ends the playback with its error event, every
// command fails and every question has the answer of an empty disc.
#include <algorithm>
#include <cstring>

#include "engine/DvdMachine.h"
#include "engine/DvdReaderCalls.h"
#include "engine/DvdReaderProcess.h"
#include "platform/rtl/Format.h"

namespace {

// Forwards the machine's methods to the reader as one call each, through Ask or its shorthands
// Value and Pair. The first argument of Value is what the method returns once the reader is gone,
// so callers need no separate check for a lost reader.
class TDvdReaderMachine final : public TDvdMachine {
public:
    TDvdReaderMachine(std::unique_ptr<TDvdReaderProcess> reader, TDvdDiscFacts facts)
        : reader_(std::move(reader)), facts_(facts) {}

    // This and HasFirstPlay answer from the facts that came with the opening. They make no call,
    // so they can be noexcept and still hold after the reader has failed.
    const TDvdVideoFormat& VideoFormat() const noexcept override { return facts_.video; }
    bool HasFirstPlay() const noexcept override { return facts_.firstPlay; }

    TDvdMachineEvent Next(uint8_t* buffer, int& length, int& stillSeconds) override {
        const auto answer = Ask<TDvdReaderCall::Next>();
        // Buffer, length and stillSeconds stay as the caller had them in this case.
        if (!answer) return TDvdMachineEvent::ReadError;
        const TDvdMachineStep& step = std::get<0>(*answer);
        // Copies the whole array whatever the length says, so buffer must have room for
        // kDvdBlockSize bytes even for a step that carries none.
        std::memcpy(buffer, step.buffer.data(), step.buffer.size());
        // The length comes from the other process as it was sent: -5 becomes 0, and anything above
        // kDvdBlockSize becomes kDvdBlockSize, so a caller never reads past the block.
        length = std::clamp<int32_t>(step.length, 0, kDvdBlockSize);
        stillSeconds = step.stillSeconds;
        return step.event;
    }
    void SkipStill() override { Ask<TDvdReaderCall::SkipStill>(); }
    void SkipWait() override { Ask<TDvdReaderCall::SkipWait>(); }

    TDvdMachineDomain Domain() override { return Value<TDvdReaderCall::Domain>(TDvdMachineDomain::Title); }
    bool Widescreen() override { return Value<TDvdReaderCall::Widescreen>(false); }
    void TitleInfo(int& title, int& chapter) override { Pair<TDvdReaderCall::TitleInfo>(title, chapter); }
    int TitleCount() override { return Value<TDvdReaderCall::MachineTitleCount>(0); }
    int ChapterCount(int title) override { return Value<TDvdReaderCall::ChapterCount>(0, {title}); }
    // The fallback's type is also the type Value returns. A plain 0 would make that int, and a
    // length such as 3000000000 would be cut on the way.
    int64_t TitleLength(int title) override { return Value<TDvdReaderCall::TitleLength>(int64_t(0), {title}); }
    int64_t CurrentTime() override { return Value<TDvdReaderCall::CurrentTime>(int64_t(0)); }
    void AngleInfo(int& current, int& count) override { Pair<TDvdReaderCall::AngleInfo>(current, count); }
    user_ops_t ProhibitedOperations() override { return Value<TDvdReaderCall::ProhibitedOperations>(user_ops_t{}); }
    int TimeCodeRate() override { return Value<TDvdReaderCall::TimeCodeRate>(0); }
    int ActiveAudio() override { return Value<TDvdReaderCall::ActiveAudio>(-1); }
    int ActiveSubpicture() override { return Value<TDvdReaderCall::ActiveSubpicture>(-1); }
    int AudioLogical(int physical) override { return Value<TDvdReaderCall::AudioLogical>(-1, {physical}); }
    int SubpictureLogical(int physical) override { return Value<TDvdReaderCall::SubpictureLogical>(-1, {physical}); }
    bool KaraokeAudio(int logical) override { return Value<TDvdReaderCall::KaraokeAudio>(false, {logical}); }
    uint16_t AudioLanguage(int logical) override {
        return Value<TDvdReaderCall::AudioLanguage>(uint16_t(0xFFFF), {logical});
    }
    uint16_t SubpictureLanguage(int logical) override {
        return Value<TDvdReaderCall::SubpictureLanguage>(uint16_t(0xFFFF), {logical});
    }
    bool UnitTimes(int64_t& start, int64_t& end) override {
        const auto answer = Ask<TDvdReaderCall::UnitTimes>();
        // False both when the reader is gone and when it does not know the times; start and end
        // are then left untouched.
        if (!answer || !std::get<0>(*answer)) return false;
        start = std::get<1>(*answer);
        end = std::get<2>(*answer);
        return true;
    }
    int ButtonCount() override { return Value<TDvdReaderCall::ButtonCount>(0); }
    int CurrentButton() override { return Value<TDvdReaderCall::CurrentButton>(0); }
    bool ButtonActsWhenSelected(int button) override {
        return Value<TDvdReaderCall::ButtonActsWhenSelected>(false, {button});
    }
    bool ChosenButtonHighlight(TDvdButtonHighlight& highlight) override {
        const auto answer = Ask<TDvdReaderCall::ChosenButtonHighlight>();
        // As in UnitTimes, highlight is written only when the result is true.
        if (!answer || !std::get<0>(*answer)) return false;
        highlight = std::get<1>(*answer);
        return true;
    }

    // False means either that the machine refused or that the reader is gone; the result does not
    // tell which. The same holds for the other commands below that return a bool.
    bool PlayTitle(int title, int chapter) override { return Value<TDvdReaderCall::PlayTitle>(false, {title, chapter}); }
    bool PlayAtTime(int title, int64_t ticks) override {
        return Value<TDvdReaderCall::PlayAtTime>(false, {title, ticks});
    }
    bool CallMenu(bool titleSetRoot) override { return Value<TDvdReaderCall::CallMenu>(false, {titleSetRoot}); }
    bool SelectButton(int button) override { return Value<TDvdReaderCall::SelectButton>(false, {button}); }
    bool ActivateButton() override { return Value<TDvdReaderCall::ActivateButton>(false); }
    bool SelectAndActivateButton(int button) override {
        return Value<TDvdReaderCall::SelectAndActivateButton>(false, {button});
    }
    bool SetAngle(int angle) override { return Value<TDvdReaderCall::SetMachineAngle>(false, {angle}); }

private:
    // Call's answer to Values; nothing once the reader has failed.
    template <TDvdReaderCall Call>
    std::optional<typename TDvdCall<Call>::TAnswer> Ask(const typename TDvdCall<Call>::TRequest& values = {}) {
        std::optional<typename TDvdCall<Call>::TAnswer> answer;
        // The first failed call drops the reader, and later calls return at once without waiting
        // for the time bound again. No new reader is started, since it would not have the
        // machine's state. DvdAnswerInto keeps a reference to the local answer, so it must not be
        // used after this call.
        if (reader_ && !reader_->Call(DvdRequest<Call>(values), DvdReaderBounds().call, DvdAnswerInto<Call>(answer)))
            reader_.reset();
        return answer;
    }

    // The one value of Call's answer to Values, Otherwise when it has none.
    template <TDvdReaderCall Call, class T>
    T Value(T otherwise, const typename TDvdCall<Call>::TRequest& values = {}) {
        const auto answer = Ask<Call>(values);
        return answer ? T(std::get<0>(*answer)) : otherwise;
    }

    // Both numbers of Call's answer; 0 and 0 when it has none.
    template <TDvdReaderCall Call>
    void Pair(int& first, int& second) {
        // One call gives both numbers, so they belong to the same moment. Unlike UnitTimes, both
        // outputs are written even without an answer.
        const auto answer = Ask<Call>();
        first = answer ? std::get<0>(*answer) : 0;
        second = answer ? std::get<1>(*answer) : 0;
    }

    std::unique_ptr<TDvdReaderProcess> reader_; // null once it failed
    const TDvdDiscFacts facts_;
};

} // namespace

std::unique_ptr<TDvdMachine> TDvdMachine::Open(const String& path, String& error) {
    std::unique_ptr<TDvdReaderProcess> reader = TDvdReaderProcess::Start(error);
    if (!reader) {
        // Start has put its reason in error; the message built from it and the path replaces it.
        error = DvdCannotOpenMessage(path, error);
        return nullptr;
    }
    std::optional<TDvdCall<TDvdReaderCall::OpenMachine>::TAnswer> answer;
    if (!reader->Call(DvdRequest<TDvdReaderCall::OpenMachine>({path}), DvdReaderBounds().open,
                      DvdAnswerInto<TDvdReaderCall::OpenMachine>(answer))) {
        // No title is in hand yet, hence 0. The failure is taken from the reader while it still
        // exists; it ends with the return.
        error = DvdReadFaultMessage(path, {reader->FailureOn(0)}) + u".";
        return nullptr;
    }
    const auto& [opened, why, facts] = *answer;
    // Set on success too, so whatever error held before the call does not remain.
    error = why;
    // A disc that opened without facts counts as not opened, because VideoFormat and HasFirstPlay
    // have no other source for their answers.
    if (!opened || !facts) return nullptr;
    return std::make_unique<TDvdReaderMachine>(std::move(reader), *facts);
}
