#pragma once
// Each call to the DVD reader process, declared once for both ends: the
// values its request carries after the call's name, and those of its answer,
// in order. The reader (DvdReaderService.cpp) reads requests and writes
// answers by them; the program (DvdReaderNavigation.cpp,
// DvdReaderMachine.cpp) writes requests and reads answers by them.

#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/DvdMachine.h"
#include "engine/DvdReaderProtocol.h"

// The most blocks a batch (ReadBlocks) holds.
constexpr int32_t kMostDvdBlocksPerBatch = 512;

// A block of a batch: the result of IDvdNavigation::Read, the block's bytes,
// the place after it and, when the result is negative, the fault.
struct TDvdFetchedBlock {
    int32_t result = -1;
    std::vector<uint8_t> bytes;
    TDvdPlace place;
    std::optional<TUnreadableDvdTitle> fault;
};

// A step of the DVD mode's machine (TDvdMachine::Next).
struct TDvdMachineStep {
    TDvdMachineEvent event = TDvdMachineEvent::ReadError;
    int32_t length = 0;
    int32_t stillSeconds = 0;
    std::array<uint8_t, kDvdBlockSize> buffer{};
};

template <class... T>
using TDvdValues = std::tuple<T...>;

template <class Request, class Answer>
struct TDvdCallOf {
    using TRequest = Request;
    using TAnswer = Answer;
};

// Whether it opened, why not, and for the machine what the disc says of itself.
using TDvdOpened = TDvdCallOf<TDvdValues<String>, TDvdValues<bool, String, std::optional<TDvdDiscFacts>>>;
// Whether it could, why not when it was the disc's fault, and where it led.
using TDvdPositioned = TDvdValues<bool, std::optional<TUnreadableDvdTitle>, TDvdPlace>;
// A question of the machine with no arguments, and one about a number.
template <class Answer>
using TDvdQuestion = TDvdCallOf<TDvdValues<>, TDvdValues<Answer>>;
template <class Answer>
using TDvdQuestionOf = TDvdCallOf<TDvdValues<int32_t>, TDvdValues<Answer>>;
using TDvdCommand = TDvdCallOf<TDvdValues<>, TDvdValues<>>;

template <TDvdReaderCall Call>
struct TDvdCall;
template <> struct TDvdCall<TDvdReaderCall::OpenNavigation> : TDvdOpened {};
template <> struct TDvdCall<TDvdReaderCall::OpenCellNavigation> : TDvdOpened {};
template <> struct TDvdCall<TDvdReaderCall::OpenMachine> : TDvdOpened {};
// Navigation
template <> struct TDvdCall<TDvdReaderCall::TitleCount> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::ScanTitle>
    : TDvdCallOf<TDvdValues<int32_t>, TDvdValues<std::optional<TDvdTitleRecord>, std::optional<TUnreadableDvdTitle>>> {};
// The title and the chapter.
template <> struct TDvdCall<TDvdReaderCall::Start> : TDvdCallOf<TDvdValues<int32_t, int32_t>, TDvdPositioned> {};
template <> struct TDvdCall<TDvdReaderCall::Played> : TDvdQuestion<std::vector<TDvdPlayedStretch>> {};
template <> struct TDvdCall<TDvdReaderCall::AngleCount> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::Stop> : TDvdCommand {};
template <> struct TDvdCall<TDvdReaderCall::SetAngle> : TDvdCallOf<TDvdValues<int32_t>, TDvdValues<>> {};
template <> struct TDvdCall<TDvdReaderCall::Place> : TDvdQuestion<TDvdPlace> {};
// The blocks asked for.
template <> struct TDvdCall<TDvdReaderCall::ReadBlocks>
    : TDvdCallOf<TDvdValues<int32_t>, TDvdValues<std::vector<TDvdFetchedBlock>>> {};
template <> struct TDvdCall<TDvdReaderCall::Seek> : TDvdCallOf<TDvdValues<int64_t>, TDvdPositioned> {};
// The DVD mode's machine
template <> struct TDvdCall<TDvdReaderCall::Next> : TDvdQuestion<TDvdMachineStep> {};
template <> struct TDvdCall<TDvdReaderCall::SkipStill> : TDvdCommand {};
template <> struct TDvdCall<TDvdReaderCall::SkipWait> : TDvdCommand {};
template <> struct TDvdCall<TDvdReaderCall::Domain> : TDvdQuestion<TDvdMachineDomain> {};
template <> struct TDvdCall<TDvdReaderCall::Widescreen> : TDvdQuestion<bool> {};
// The title and the chapter.
template <> struct TDvdCall<TDvdReaderCall::TitleInfo> : TDvdCallOf<TDvdValues<>, TDvdValues<int32_t, int32_t>> {};
template <> struct TDvdCall<TDvdReaderCall::MachineTitleCount> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::ChapterCount> : TDvdQuestionOf<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::TitleLength> : TDvdQuestionOf<int64_t> {};
template <> struct TDvdCall<TDvdReaderCall::CurrentTime> : TDvdQuestion<int64_t> {};
// The current angle and the count.
template <> struct TDvdCall<TDvdReaderCall::AngleInfo> : TDvdCallOf<TDvdValues<>, TDvdValues<int32_t, int32_t>> {};
template <> struct TDvdCall<TDvdReaderCall::ProhibitedOperations> : TDvdQuestion<user_ops_t> {};
template <> struct TDvdCall<TDvdReaderCall::TimeCodeRate> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::ActiveAudio> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::ActiveSubpicture> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::AudioLogical> : TDvdQuestionOf<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::SubpictureLogical> : TDvdQuestionOf<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::KaraokeAudio> : TDvdQuestionOf<bool> {};
template <> struct TDvdCall<TDvdReaderCall::AudioLanguage> : TDvdQuestionOf<uint16_t> {};
template <> struct TDvdCall<TDvdReaderCall::SubpictureLanguage> : TDvdQuestionOf<uint16_t> {};
// Whether they are known, the start and the end.
template <> struct TDvdCall<TDvdReaderCall::UnitTimes> : TDvdCallOf<TDvdValues<>, TDvdValues<bool, int64_t, int64_t>> {};
template <> struct TDvdCall<TDvdReaderCall::ButtonCount> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::CurrentButton> : TDvdQuestion<int32_t> {};
template <> struct TDvdCall<TDvdReaderCall::ButtonActsWhenSelected> : TDvdQuestionOf<bool> {};
// Whether a button is chosen, and its highlight.
template <> struct TDvdCall<TDvdReaderCall::ChosenButtonHighlight>
    : TDvdCallOf<TDvdValues<>, TDvdValues<bool, TDvdButtonHighlight>> {};
// The title and the chapter.
template <> struct TDvdCall<TDvdReaderCall::PlayTitle> : TDvdCallOf<TDvdValues<int32_t, int32_t>, TDvdValues<bool>> {};
// The title and the time.
template <> struct TDvdCall<TDvdReaderCall::PlayAtTime> : TDvdCallOf<TDvdValues<int32_t, int64_t>, TDvdValues<bool>> {};
// The title set's root menu rather than the title menu.
template <> struct TDvdCall<TDvdReaderCall::CallMenu> : TDvdCallOf<TDvdValues<bool>, TDvdValues<bool>> {};
template <> struct TDvdCall<TDvdReaderCall::SelectButton> : TDvdQuestionOf<bool> {};
template <> struct TDvdCall<TDvdReaderCall::ActivateButton> : TDvdQuestion<bool> {};
template <> struct TDvdCall<TDvdReaderCall::SelectAndActivateButton> : TDvdQuestionOf<bool> {};
template <> struct TDvdCall<TDvdReaderCall::SetMachineAngle> : TDvdQuestionOf<bool> {};

// The values as they travel: plain values as their bytes, the others as
// the protocol writes them.
template <class T>
    requires std::is_trivially_copyable_v<T>
void PutDvdValue(TDvdMessageWriter& message, const T& value) {
    message.Put(value);
}
template <class T>
    requires std::is_trivially_copyable_v<T>
void GetDvdValue(TDvdMessageReader& message, T& value) {
    value = message.Get<T>();
}
void PutDvdValue(TDvdMessageWriter& message, const String& value);
void GetDvdValue(TDvdMessageReader& message, String& value);
void PutDvdValue(TDvdMessageWriter& message, const std::optional<TUnreadableDvdTitle>& value);
void GetDvdValue(TDvdMessageReader& message, std::optional<TUnreadableDvdTitle>& value);
void PutDvdValue(TDvdMessageWriter& message, const std::optional<TDvdTitleRecord>& value);
void GetDvdValue(TDvdMessageReader& message, std::optional<TDvdTitleRecord>& value);
// Field by field: each flag read as a bool is checked.
void PutDvdValue(TDvdMessageWriter& message, const std::optional<TDvdDiscFacts>& value);
void GetDvdValue(TDvdMessageReader& message, std::optional<TDvdDiscFacts>& value);
// Raise EDvdReaderMessage for an event or a domain the machine does not have.
void GetDvdValue(TDvdMessageReader& message, TDvdMachineStep& value);
void GetDvdValue(TDvdMessageReader& message, TDvdMachineDomain& value);
// Raises EDvdReaderMessage for more blocks than a batch holds, or a block longer than a block.
void PutDvdValue(TDvdMessageWriter& message, const std::vector<TDvdFetchedBlock>& value);
void GetDvdValue(TDvdMessageReader& message, std::vector<TDvdFetchedBlock>& value);

// Raises EDvdReaderMessage for more stretches than a title has cells, or
// one whose chapter, blocks or time no disc has.
void PutDvdValue(TDvdMessageWriter& message, const std::vector<TDvdPlayedStretch>& value);
void GetDvdValue(TDvdMessageReader& message, std::vector<TDvdPlayedStretch>& value);

template <class... T>
void PutDvdValues(TDvdMessageWriter& message, const std::tuple<T...>& values) {
    std::apply([&message](const T&... value) { (PutDvdValue(message, value), ...); }, values);
}
template <class... T>
void GetDvdValues(TDvdMessageReader& message, std::tuple<T...>& values) {
    std::apply([&message](T&... value) { (GetDvdValue(message, value), ...); }, values);
}

// The program's end: Call's request with Values, and a reader of its answer into Answer.
template <TDvdReaderCall Call>
TDvdMessageWriter DvdRequest(const typename TDvdCall<Call>::TRequest& values = {}) {
    TDvdMessageWriter request;
    request.Put(Call);
    PutDvdValues(request, values);
    return request;
}
template <TDvdReaderCall Call>
std::function<void(TDvdMessageReader&)> DvdAnswerInto(std::optional<typename TDvdCall<Call>::TAnswer>& answer) {
    return [&answer](TDvdMessageReader& message) {
        typename TDvdCall<Call>::TAnswer values;
        GetDvdValues(message, values);
        answer = std::move(values);
    };
}

// The reader's end: reads Call's request after its name, hands its values
// to Serve and writes what Serve gives as the answer.
template <TDvdReaderCall Call, class F>
void ServeDvdCall(TDvdMessageReader& request, TDvdMessageWriter& answer, F&& serve) {
    typename TDvdCall<Call>::TRequest values;
    GetDvdValues(request, values);
    using TAnswer = typename TDvdCall<Call>::TAnswer;
    if constexpr (std::tuple_size_v<TAnswer> == 0) std::apply(std::forward<F>(serve), values);
    else PutDvdValues(answer, TAnswer(std::apply(std::forward<F>(serve), values)));
}
