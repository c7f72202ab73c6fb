// The program's side of the pipe to its DVD reader, against a reader whose
// every answer is untrusted bytes: a disc's scan, a title's range read and
// sought, and the DVD mode's machine asked everything, as the program does.
// The input is the answers in order, each a kind (1 byte), a length (2
// bytes, little-endian) and that many bytes: kind 0xFE ends the reader as a
// signal from outside does, 0xFF as a crash does, any other sends the
// bytes. A reader whose input has run out ends as a crash.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "../tests/engine/FakeDvdReaders.h"
#include "FuzzTarget.h"
#include "engine/DvdInfo.h"
#include "engine/DvdMachine.h"
#include "engine/DvdStream.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr uint8_t kStoppedFromOutside = 0xFE;
constexpr uint8_t kCrashed = 0xFF;
// What a stream reads at most: the reads end with the input anyway.
constexpr int64_t kMostBytesRead = int64_t(1) << 22;

// The answers left, shared by the readers started one after the other.
class TAnswers {
public:
    TAnswers(const uint8_t* data, size_t size) : data_(data), left_(size) {}

    TFakeDvdAnswer Next() {
        std::lock_guard lock(mutex_);
        TFakeDvdAnswer answer;
        if (left_ < 3) {
            answer.endSignal = SIGSEGV;
            return answer;
        }
        const uint8_t kind = data_[0];
        const size_t length = std::min<size_t>(left_ - 3, size_t(data_[1] | data_[2] << 8));
        if (kind == kStoppedFromOutside) answer.endSignal = SIGKILL;
        else if (kind == kCrashed) answer.endSignal = SIGSEGV;
        else answer.message.PutBytes(data_ + 3, length);
        data_ += 3 + length;
        left_ -= 3 + length;
        return answer;
    }

private:
    std::mutex mutex_;
    const uint8_t* data_;
    size_t left_;
};

void ReadRange(TDvdStream& stream) {
    std::vector<uint8_t> bytes(1 << 16);
    const int64_t size = stream.Size();
    for (int64_t total = 0; total < kMostBytesRead;) {
        const int64_t read = stream.Read(bytes.data(), int64_t(bytes.size()));
        Require(read >= 0 && read <= int64_t(bytes.size()), "a read past its buffer");
        if (read == 0) break;
        total += read;
        Require(total <= size, "a range read past its size");
    }
    stream.ReadFault();
    if (size > 0) stream.Seek(size / 2, soBeginning);
    stream.Read(bytes.data(), int64_t(bytes.size()));
}

void AskMachine(TDvdMachine& machine) {
    uint8_t block[kDvdBlockSize];
    for (int step = 0; step < 4; ++step) {
        int length = 0, stillSeconds = 0;
        machine.Next(block, length, stillSeconds);
        Require(length >= 0 && length <= kDvdBlockSize, "a step's block longer than a block");
    }
    int title = 0, chapter = 0, current = 0, count = 0;
    int64_t start = 0, end = 0;
    TDvdButtonHighlight highlight;
    machine.SkipStill();
    machine.SkipWait();
    machine.Domain();
    machine.Widescreen();
    machine.TitleInfo(title, chapter);
    machine.TitleCount();
    machine.ChapterCount(1);
    machine.TitleLength(1);
    machine.CurrentTime();
    machine.AngleInfo(current, count);
    machine.ProhibitedOperations();
    machine.TimeCodeRate();
    machine.ActiveAudio();
    machine.ActiveSubpicture();
    machine.AudioLogical(0);
    machine.SubpictureLogical(0);
    machine.KaraokeAudio(0);
    machine.AudioLanguage(0);
    machine.SubpictureLanguage(0);
    machine.UnitTimes(start, end);
    machine.ButtonCount();
    machine.CurrentButton();
    machine.ButtonActsWhenSelected(1);
    machine.ChosenButtonHighlight(highlight);
    machine.PlayTitle(1, 1);
    machine.PlayAtTime(1, 0);
    machine.CallMenu(false);
    machine.SelectButton(1);
    machine.ActivateButton();
    machine.SelectAndActivateButton(1);
    machine.SetAngle(1);
}

} // namespace

FUZZ_TARGET(dvd_reader_pipe_fuzzer, data, size) {
    TAnswers answers(data, size);
    const TFakeDvdReaders readers([&answers](int, TDvdMessageReader&) { return answers.Next(); });
    const String disc = u"/fuzz/disc";
    try {
        const TDvdInfo info(disc);
        Require(info.TitleCount() <= 99, "more titles than a disc has");
        info.Damage();
    } catch (const Exception&) {
    }
    {
        TDvdStream stream(disc, 1, 1, 1, 2);
        ReadRange(stream);
    }
    String error;
    if (const std::unique_ptr<TDvdMachine> machine = TDvdMachine::Open(disc, error)) AskMachine(*machine);
    return 0;
}
