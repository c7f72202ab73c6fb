// TDvdMachine::Open: the DVD mode's machine in the DVD reader process, seen
// from the program. The machine's state lives in the reader alone: once the
// reader has failed (a crash, or a step that did not end in time) every
// step is a read error, which ends the playback with its error event, every
// command fails and every question has the answer of an empty disc.
#include <algorithm>
#include <cstring>

#include "engine/DvdMachine.h"
#include "engine/DvdReaderProcess.h"
#include "platform/rtl/Format.h"

namespace {

class TDvdReaderMachine final : public TDvdMachine {
public:
    TDvdReaderMachine(std::unique_ptr<TDvdReaderProcess> reader, TDvdDiscFacts facts)
        : reader_(std::move(reader)), facts_(facts) {}

    const TDvdVideoFormat& VideoFormat() const noexcept override { return facts_.video; }
    bool HasFirstPlay() const noexcept override { return facts_.firstPlay; }

    TDvdMachineEvent Next(uint8_t* buffer, int& length, int& stillSeconds) override {
        TDvdMachineEvent event = TDvdMachineEvent::ReadError;
        Ask(Request(TDvdReaderCall::Next), [&](TDvdMessageReader& answer) {
            const auto told = answer.Get<TDvdMachineEvent>();
            const auto toldLength = answer.Get<int32_t>();
            const auto toldSeconds = answer.Get<int32_t>();
            answer.GetBytes(buffer, kDvdBlockSize);
            event = told;
            length = std::clamp<int32_t>(toldLength, 0, kDvdBlockSize);
            stillSeconds = toldSeconds;
        });
        return event;
    }
    void SkipStill() override { Tell(Request(TDvdReaderCall::SkipStill)); }
    void SkipWait() override { Tell(Request(TDvdReaderCall::SkipWait)); }

    TDvdMachineDomain Domain() override { return Value(TDvdMachineDomain::Title, TDvdReaderCall::Domain); }
    bool Widescreen() override { return Value(false, TDvdReaderCall::Widescreen); }
    void TitleInfo(int& title, int& chapter) override { Pair(TDvdReaderCall::TitleInfo, title, chapter); }
    int TitleCount() override { return Value(int32_t(0), TDvdReaderCall::MachineTitleCount); }
    int ChapterCount(int title) override { return Value(int32_t(0), TDvdReaderCall::ChapterCount, int32_t(title)); }
    int64_t TitleLength(int title) override { return Value(int64_t(0), TDvdReaderCall::TitleLength, int32_t(title)); }
    int64_t CurrentTime() override { return Value(int64_t(0), TDvdReaderCall::CurrentTime); }
    void AngleInfo(int& current, int& count) override { Pair(TDvdReaderCall::AngleInfo, current, count); }
    user_ops_t ProhibitedOperations() override {
        return Value(user_ops_t{}, TDvdReaderCall::ProhibitedOperations);
    }
    int TimeCodeRate() override { return Value(int32_t(0), TDvdReaderCall::TimeCodeRate); }
    int ActiveAudio() override { return Value(int32_t(-1), TDvdReaderCall::ActiveAudio); }
    int ActiveSubpicture() override { return Value(int32_t(-1), TDvdReaderCall::ActiveSubpicture); }
    int AudioLogical(int physical) override {
        return Value(int32_t(-1), TDvdReaderCall::AudioLogical, int32_t(physical));
    }
    int SubpictureLogical(int physical) override {
        return Value(int32_t(-1), TDvdReaderCall::SubpictureLogical, int32_t(physical));
    }
    bool KaraokeAudio(int logical) override { return Value(false, TDvdReaderCall::KaraokeAudio, int32_t(logical)); }
    uint16_t AudioLanguage(int logical) override {
        return Value(uint16_t(0xFFFF), TDvdReaderCall::AudioLanguage, int32_t(logical));
    }
    uint16_t SubpictureLanguage(int logical) override {
        return Value(uint16_t(0xFFFF), TDvdReaderCall::SubpictureLanguage, int32_t(logical));
    }
    bool UnitTimes(int64_t& start, int64_t& end) override {
        bool known = false;
        Ask(Request(TDvdReaderCall::UnitTimes), [&](TDvdMessageReader& answer) {
            const auto told = answer.Get<bool>();
            const auto first = answer.Get<int64_t>();
            const auto last = answer.Get<int64_t>();
            if (told) start = first, end = last;
            known = told;
        });
        return known;
    }
    int ButtonCount() override { return Value(int32_t(0), TDvdReaderCall::ButtonCount); }
    int CurrentButton() override { return Value(int32_t(0), TDvdReaderCall::CurrentButton); }
    bool ButtonActsWhenSelected(int button) override {
        return Value(false, TDvdReaderCall::ButtonActsWhenSelected, int32_t(button));
    }
    bool ChosenButtonHighlight(TDvdButtonHighlight& highlight) override {
        bool chosen = false;
        Ask(Request(TDvdReaderCall::ChosenButtonHighlight), [&](TDvdMessageReader& answer) {
            const auto told = answer.Get<bool>();
            const auto area = answer.Get<TDvdButtonHighlight>();
            if (told) highlight = area;
            chosen = told;
        });
        return chosen;
    }

    bool PlayTitle(int title, int chapter) override {
        return Value(false, TDvdReaderCall::PlayTitle, int32_t(title), int32_t(chapter));
    }
    bool PlayAtTime(int title, int64_t ticks) override {
        return Value(false, TDvdReaderCall::PlayAtTime, int32_t(title), ticks);
    }
    bool CallMenu(bool titleSetRoot) override { return Value(false, TDvdReaderCall::CallMenu, titleSetRoot); }
    bool SelectButton(int button) override { return Value(false, TDvdReaderCall::SelectButton, int32_t(button)); }
    bool ActivateButton() override { return Value(false, TDvdReaderCall::ActivateButton); }
    bool SelectAndActivateButton(int button) override {
        return Value(false, TDvdReaderCall::SelectAndActivateButton, int32_t(button));
    }
    bool SetAngle(int angle) override { return Value(false, TDvdReaderCall::SetMachineAngle, int32_t(angle)); }

private:
    static TDvdMessageWriter Request(TDvdReaderCall call) {
        TDvdMessageWriter request;
        request.Put(call);
        return request;
    }

    void Ask(const TDvdMessageWriter& request, const std::function<void(TDvdMessageReader&)>& readAnswer) {
        if (reader_ && !reader_->Call(request, DvdReaderBounds().call, readAnswer)) reader_.reset();
    }

    void Tell(const TDvdMessageWriter& request) {
        Ask(request, [](TDvdMessageReader&) {});
    }

    // The reader's answer to Call with Arguments, Otherwise when it has none.
    template <class T, class... A>
    T Value(T otherwise, TDvdReaderCall call, const A&... arguments) {
        TDvdMessageWriter request = Request(call);
        (request.Put(arguments), ...);
        Ask(request, [&](TDvdMessageReader& answer) { otherwise = answer.Get<T>(); });
        return otherwise;
    }

    // Both numbers of Call's answer; 0 and 0 when it has none.
    void Pair(TDvdReaderCall call, int& first, int& second) {
        first = second = 0;
        Ask(Request(call), [&](TDvdMessageReader& answer) {
            const auto one = answer.Get<int32_t>();
            const auto two = answer.Get<int32_t>();
            first = one;
            second = two;
        });
    }

    std::unique_ptr<TDvdReaderProcess> reader_; // null once it failed
    const TDvdDiscFacts facts_;
};

} // namespace

std::unique_ptr<TDvdMachine> TDvdMachine::Open(const String& path, String& error) {
    std::unique_ptr<TDvdReaderProcess> reader = TDvdReaderProcess::Start(error);
    if (!reader) {
        error = DvdCannotOpenMessage(path, error);
        return nullptr;
    }
    TDvdMessageWriter request;
    request.Put(TDvdReaderCall::OpenMachine).PutString(path);
    bool opened = false;
    TDvdDiscFacts facts;
    if (!reader->Call(request, DvdReaderBounds().open, [&](TDvdMessageReader& answer) {
            opened = answer.Get<bool>();
            error = answer.GetString();
            if (opened) facts = answer.Get<TDvdDiscFacts>();
        })) {
        error = DvdReadFaultMessage(path, {TUnreadableDvdTitle{0, -1, reader->Failure()}}) + u".";
        return nullptr;
    }
    if (!opened) return nullptr;
    return std::make_unique<TDvdReaderMachine>(std::move(reader), facts);
}
