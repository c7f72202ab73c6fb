#include "engine/DvdReaderService.h"

#include "engine/DvdLibMachine.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdOpenFailure.h"

namespace {

// The reader's limit on a batch of blocks (the program asks for fewer).
constexpr int32_t kMostBlocksPerBatch = 512;

void PutPlace(TDvdMessageWriter& answer, IDvdNavigation& navigation) {
    TDvdPlace place;
    place.chapter = navigation.Chapter();
    navigation.GetPosition(place.position, place.length);
    place.timeShift = navigation.TimeShift();
    answer.Put(place);
}

// Blocks from the next Read on, each with its result, length and place,
// until Count blocks or a Read that gives none, which ends the batch with
// the fault.
void ReadBlocks(IDvdNavigation& navigation, int32_t count, TDvdMessageWriter& answer) {
    uint8_t block[kDvdBlockSize];
    for (int32_t i = 0; i < std::clamp(count, 1, kMostBlocksPerBatch); ++i) {
        int length = 0, result;
        while ((result = navigation.Read(block, length)) == 0) {
        }
        length = result > 0 ? std::clamp(length, 0, kDvdBlockSize) : 0;
        answer.Put(int32_t(result)).Put(int32_t(length));
        PutPlace(answer, navigation);
        answer.PutBytes(block, size_t(length));
        if (result < 0) {
            answer.PutFault(navigation.Fault());
            return;
        }
    }
}

void Navigate(IDvdNavigation& navigation, TDvdReaderCall call, TDvdMessageReader& request, TDvdMessageWriter& answer) {
    switch (call) {
    case TDvdReaderCall::TitleCount: answer.Put(int32_t(navigation.TitleCount())); break;
    case TDvdReaderCall::ScanTitle: {
        const std::optional<TDvdTitleRecord> title = navigation.ScanTitle(request.Get<int32_t>());
        answer.Put(title.has_value());
        if (title) answer.PutTitle(*title);
        answer.PutFault(navigation.Fault());
        break;
    }
    case TDvdReaderCall::Start: {
        TDvdTitleRecord title;
        title.index = request.Get<int32_t>();
        const auto chapter = request.Get<int32_t>();
        answer.Put(navigation.Start(title, chapter)).PutFault(navigation.Fault());
        PutPlace(answer, navigation);
        break;
    }
    case TDvdReaderCall::AngleCount: answer.Put(int32_t(navigation.AngleCount())); break;
    case TDvdReaderCall::Stop: navigation.Stop(); break;
    case TDvdReaderCall::SetAngle: navigation.SetAngle(request.Get<int32_t>()); break;
    case TDvdReaderCall::Place: PutPlace(answer, navigation); break;
    case TDvdReaderCall::ReadBlocks: ReadBlocks(navigation, request.Get<int32_t>(), answer); break;
    case TDvdReaderCall::Seek:
        answer.Put(navigation.Seek(request.Get<int64_t>())).PutFault(navigation.Fault());
        PutPlace(answer, navigation);
        break;
    default: throw EDvdReaderMessage("A call the DVD reader does not know");
    }
}

void Play(TDvdMachine& machine, TDvdReaderCall call, TDvdMessageReader& request, TDvdMessageWriter& answer) {
    const auto number = [&request] { return request.Get<int32_t>(); };
    switch (call) {
    case TDvdReaderCall::Next: {
        uint8_t buffer[kDvdBlockSize] = {};
        int length = 0, stillSeconds = 0;
        const TDvdMachineEvent event = machine.Next(buffer, length, stillSeconds);
        answer.Put(event).Put(int32_t(length)).Put(int32_t(stillSeconds)).PutBytes(buffer, sizeof buffer);
        break;
    }
    case TDvdReaderCall::SkipStill: machine.SkipStill(); break;
    case TDvdReaderCall::SkipWait: machine.SkipWait(); break;
    case TDvdReaderCall::Domain: answer.Put(machine.Domain()); break;
    case TDvdReaderCall::Widescreen: answer.Put(machine.Widescreen()); break;
    case TDvdReaderCall::TitleInfo: {
        int title = 0, chapter = 0;
        machine.TitleInfo(title, chapter);
        answer.Put(int32_t(title)).Put(int32_t(chapter));
        break;
    }
    case TDvdReaderCall::MachineTitleCount: answer.Put(int32_t(machine.TitleCount())); break;
    case TDvdReaderCall::ChapterCount: answer.Put(int32_t(machine.ChapterCount(number()))); break;
    case TDvdReaderCall::TitleLength: answer.Put(machine.TitleLength(number())); break;
    case TDvdReaderCall::CurrentTime: answer.Put(machine.CurrentTime()); break;
    case TDvdReaderCall::AngleInfo: {
        int current = 0, count = 0;
        machine.AngleInfo(current, count);
        answer.Put(int32_t(current)).Put(int32_t(count));
        break;
    }
    case TDvdReaderCall::ProhibitedOperations: answer.Put(machine.ProhibitedOperations()); break;
    case TDvdReaderCall::TimeCodeRate: answer.Put(int32_t(machine.TimeCodeRate())); break;
    case TDvdReaderCall::ActiveAudio: answer.Put(int32_t(machine.ActiveAudio())); break;
    case TDvdReaderCall::ActiveSubpicture: answer.Put(int32_t(machine.ActiveSubpicture())); break;
    case TDvdReaderCall::AudioLogical: answer.Put(int32_t(machine.AudioLogical(number()))); break;
    case TDvdReaderCall::SubpictureLogical: answer.Put(int32_t(machine.SubpictureLogical(number()))); break;
    case TDvdReaderCall::KaraokeAudio: answer.Put(machine.KaraokeAudio(number())); break;
    case TDvdReaderCall::AudioLanguage: answer.Put(machine.AudioLanguage(number())); break;
    case TDvdReaderCall::SubpictureLanguage: answer.Put(machine.SubpictureLanguage(number())); break;
    case TDvdReaderCall::UnitTimes: {
        int64_t start = 0, end = 0;
        answer.Put(machine.UnitTimes(start, end)).Put(start).Put(end);
        break;
    }
    case TDvdReaderCall::ButtonCount: answer.Put(int32_t(machine.ButtonCount())); break;
    case TDvdReaderCall::CurrentButton: answer.Put(int32_t(machine.CurrentButton())); break;
    case TDvdReaderCall::ButtonActsWhenSelected: answer.Put(machine.ButtonActsWhenSelected(number())); break;
    case TDvdReaderCall::ChosenButtonHighlight: {
        TDvdButtonHighlight highlight;
        answer.Put(machine.ChosenButtonHighlight(highlight)).Put(highlight);
        break;
    }
    case TDvdReaderCall::PlayTitle: {
        const auto title = number();
        answer.Put(machine.PlayTitle(title, number()));
        break;
    }
    case TDvdReaderCall::PlayAtTime: {
        const auto title = number();
        answer.Put(machine.PlayAtTime(title, request.Get<int64_t>()));
        break;
    }
    case TDvdReaderCall::CallMenu: answer.Put(machine.CallMenu(request.Get<bool>())); break;
    case TDvdReaderCall::SelectButton: answer.Put(machine.SelectButton(number())); break;
    case TDvdReaderCall::ActivateButton: answer.Put(machine.ActivateButton()); break;
    case TDvdReaderCall::SelectAndActivateButton: answer.Put(machine.SelectAndActivateButton(number())); break;
    case TDvdReaderCall::SetMachineAngle: answer.Put(machine.SetAngle(number())); break;
    default: throw EDvdReaderMessage("A call the DVD reader does not know");
    }
}

// The first call opens the disc: whether it opened, and why not.
void Open(TDvdReaderCall call, TDvdMessageReader& request, TDvdMessageWriter& answer,
          std::unique_ptr<IDvdNavigation>& navigation, std::unique_ptr<TDvdMachine>& machine) {
    const String path = request.GetString();
    String error;
    try {
        if (call == TDvdReaderCall::OpenNavigation) navigation = OpenLibDvdNavigation(path);
        else if (call == TDvdReaderCall::OpenCellNavigation) navigation = OpenDvdCellNavigation(path);
        else if (call == TDvdReaderCall::OpenMachine) machine = TLibDvdMachine::Open(path, error);
        else throw EDvdReaderMessage("The DVD reader was not asked to open a disc first");
    } catch (const EDvdReaderMessage&) {
        throw;
    } catch (const Exception& e) {
        error = e.Message();
    }
    if (!navigation && !machine && error.IsEmpty()) error = DvdOpenFailure(path);
    answer.Put(navigation || machine).PutString(error);
    if (machine) answer.Put(TDvdDiscFacts{machine->VideoFormat(), machine->HasFirstPlay()});
}

} // namespace

int ServeDvdReader(int socket, const std::function<void(TDvdMessageReader request)>& watch) {
    std::unique_ptr<IDvdNavigation> navigation;
    std::unique_ptr<TDvdMachine> machine;
    std::vector<uint8_t> bytes;
    while (ReceiveDvdMessage(socket, bytes) == TDvdReceived::Message) {
        if (watch) watch(TDvdMessageReader(bytes));
        TDvdMessageReader request(std::move(bytes));
        TDvdMessageWriter answer;
        const auto call = request.Get<TDvdReaderCall>();
        if (navigation) Navigate(*navigation, call, request, answer);
        else if (machine) Play(*machine, call, request, answer);
        else Open(call, request, answer, navigation, machine);
        if (!SendDvdMessage(socket, answer)) break;
    }
    return 0;
}
