#pragma once
// The messages between the program and its DVD reader process
// (ostrel-dvd-reader): a request names its call and carries the call's
// arguments, the answer carries its results, each written as the bytes of
// plain values. Both ends are built from the same sources, so values travel
// in the machine's own layout; only their count is checked on reading.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/DvdNavigation.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/String.h"

enum class TDvdReaderCall : uint8_t {
    // Navigation (IDvdNavigation)
    OpenNavigation,
    OpenCellNavigation,
    TitleCount,
    ScanTitle,
    Start,
    Played,
    AngleCount,
    Stop,
    SetAngle,
    Place,
    ReadBlocks,
    Seek,
    // The DVD mode's machine (TDvdMachine)
    OpenMachine,
    Next,
    SkipStill,
    SkipWait,
    Domain,
    Widescreen,
    TitleInfo,
    MachineTitleCount,
    ChapterCount,
    TitleLength,
    CurrentTime,
    AngleInfo,
    ProhibitedOperations,
    TimeCodeRate,
    ActiveAudio,
    ActiveSubpicture,
    AudioLogical,
    SubpictureLogical,
    KaraokeAudio,
    AudioLanguage,
    SubpictureLanguage,
    UnitTimes,
    ButtonCount,
    CurrentButton,
    ButtonActsWhenSelected,
    ChosenButtonHighlight,
    PlayTitle,
    PlayAtTime,
    CallMenu,
    SelectButton,
    ActivateButton,
    SelectAndActivateButton,
    SetMachineAngle,
};

// What an answer starts with: the call's values follow, or the reader's
// error for a call it does not serve (one it does not know, or one of what
// it has not opened).
enum class TDvdAnswerKind : uint8_t { Answer, Refused };

// A message that ends before the values read from it.
class EDvdReaderMessage : public Exception {
public:
    using Exception::Exception;
};

// Where a navigation is: the chapter (IDvdNavigation::Chapter), the
// position and length GetPosition gives, and the TimeShift of its cell.
struct TDvdPlace {
    int32_t chapter = -1;
    int64_t position = 0;
    int64_t length = 0;
    int64_t timeShift = 0;
};

class TDvdMessageWriter {
public:
    template <class T>
        requires std::is_trivially_copyable_v<T>
    TDvdMessageWriter& Put(const T& value) {
        return PutBytes(&value, sizeof value);
    }
    TDvdMessageWriter& PutBytes(const void* data, size_t size);
    TDvdMessageWriter& PutString(const String& text);
    TDvdMessageWriter& PutTitle(const TDvdTitleRecord& title);
    TDvdMessageWriter& PutFault(const std::optional<TUnreadableDvdTitle>& fault);
    const std::vector<uint8_t>& Bytes() const noexcept { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Raises EDvdReaderMessage when a value reaches past the message's end, or
// a title holds more than a DVD-Video title has; a length or count is
// checked before anything is made for it.
class TDvdMessageReader {
public:
    explicit TDvdMessageReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    template <class T>
        requires std::is_trivially_copyable_v<T>
    T Get() {
        if constexpr (std::is_same_v<T, bool>) return GetBool();
        T value;
        GetBytes(&value, sizeof value);
        if constexpr (std::is_same_v<T, TDvdPlace>) CheckPlace(value);
        if constexpr (std::is_same_v<T, TDvdPlayedStretch>) CheckStretch(value);
        return value;
    }
    void GetBytes(void* data, size_t size);
    String GetString();
    TDvdTitleRecord GetTitle();
    // Raises for a fault the reader does not tell (its own, told by the
    // program), or a title or block no disc has.
    std::optional<TUnreadableDvdTitle> GetFault();

private:
    // Raises unless Size bytes are left.
    void Need(size_t size) const;
    // A byte that must be 0 or 1: any other is no bool.
    bool GetBool();
    // Raises unless Place's blocks and time lie where a disc's can.
    static void CheckPlace(const TDvdPlace& place);
    // Raises unless Stretch's chapter, blocks and time lie where a title's can.
    static void CheckStretch(const TDvdPlayedStretch& stretch);

    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

// Writes Message on Socket whole; false when the other end is gone.
bool SendDvdMessage(int socket, const TDvdMessageWriter& message);

enum class TDvdReceived { Message, Closed, Late, Overlong };
// Reads the next message from Socket into Bytes, waiting at most Bound
// (nothing: as long as it takes). Overlong: a message that cannot be one
// (longer than any the protocol sends), its bytes left unread.
TDvdReceived ReceiveDvdMessage(int socket, std::vector<uint8_t>& bytes,
                               std::optional<std::chrono::milliseconds> bound = std::nullopt);
