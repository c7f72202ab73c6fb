/*
 * Runs a request and answer loop over a socket and turns the calls it receives into calls on a
 * disc navigation or a DVD machine. ServeDvdReader owns both pointers, and whichever is set
 * decides where a request goes: Navigate, Play or, while both are null, Open. A successful Open
 * sets one of them for the rest of the loop, so the opening call must come first. The dispatchers
 * pair a call's number with a lambda that ServeDvdCall runs between the request and the answer.
 * Errors of the protocol travel as exceptions up to the loop, which answers them as refusals.
 */
#include "engine/DvdReaderService.h"

#include <algorithm>
#include <tuple>

#include "engine/DvdLibMachine.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdReaderCalls.h"
#include "engine/DvdOpenFailure.h"

namespace {

using enum TDvdReaderCall;

// Takes the chapter, position, length and time shift together, so that blocks, starts, seeks and
// the Place call all report a place in the same form. It tells where the navigation stands now, so
// it has to be called right after the step it describes.
TDvdPlace PlaceOf(IDvdNavigation& navigation) {
    TDvdPlace place;
    place.chapter = navigation.Chapter();
    navigation.GetPosition(place.position, place.length);
    place.timeShift = navigation.TimeShift();
    return place;
}

// Blocks from the next Read on, each with its place, until Count blocks or
// a Read that gives none, which ends the batch with the fault.
std::vector<TDvdFetchedBlock> ReadBlocksOf(IDvdNavigation& navigation, int32_t count) {
    std::vector<TDvdFetchedBlock> blocks;
    uint8_t block[kDvdBlockSize];
    // The clamp makes a count of 0 or less ask for one block, and a larger count than
    // kMostDvdBlocksPerBatch stop at that limit, so the batch always holds at least one entry.
    for (int32_t i = 0; i < std::clamp(count, 1, kMostDvdBlocksPerBatch); ++i) {
        int length = 0, result;
        // A result of 0 is neither a block nor an error, so the navigation is asked again until it
        // gives one or the other.
        while ((result = navigation.Read(block, length)) == 0) {
        }
        // The length counts only after a good read, and is held within the block so that the copy
        // below stays inside the array: with blocks of 2048 bytes, a length of 3000 copies 2048
        // and a negative one copies nothing. A failed read gives an entry without bytes.
        length = result > 0 ? std::clamp(length, 0, kDvdBlockSize) : 0;
        TDvdFetchedBlock& fetched = blocks.emplace_back();
        fetched.result = result;
        fetched.bytes.assign(block, block + length);
        // Taken before the next Read moves the navigation on; blocks of one batch can lie in
        // different chapters or have different time shifts.
        fetched.place = PlaceOf(navigation);
        // The failed entry stays as the last of the batch, after the blocks that did read, so
        // these are still delivered along with the fault and the place where reading stopped.
        if (result < 0) {
            fetched.fault = navigation.Fault();
            break;
        }
    }
    return blocks;
}

// Whether the start or seek could, its fault and the place it reached.
TDvdPositioned Positioned(IDvdNavigation& navigation, bool done) {
    // The caller's start or seek has already run, as its result is the argument Done, so the fault
    // and the place read here are those it left behind.
    const std::optional<TUnreadableDvdTitle> fault = navigation.Fault();
    return {done, fault, PlaceOf(navigation)};
}

// The case label and the template argument must name the same call: the switch matches the number
// at run time, while ServeDvdCall needs it at compile time.
void Navigate(IDvdNavigation& navigation, TDvdReaderCall call, TDvdMessageReader& request, TDvdMessageWriter& answer) {
    switch (call) {
    case TitleCount: ServeDvdCall<TitleCount>(request, answer, [&] { return navigation.TitleCount(); }); break;
    case ScanTitle:
        ServeDvdCall<ScanTitle>(request, answer, [&](int32_t title) {
            // The scan has its own statement because the arguments of the tuple below may be
            // evaluated in any order, and Fault must be asked after the scan.
            std::optional<TDvdTitleRecord> record = navigation.ScanTitle(title);
            return std::tuple(std::move(record), navigation.Fault());
        });
        break;
    case Start:
        ServeDvdCall<Start>(request, answer, [&](int32_t title, int32_t chapter) {
            TDvdTitleRecord record;
            // The request carries the title's number alone; the record's other fields keep their
            // defaults when Start gets it.
            record.index = title;
            return Positioned(navigation, navigation.Start(record, chapter));
        });
        break;
    case Played: ServeDvdCall<Played>(request, answer, [&] { return navigation.Played(); }); break;
    case AngleCount: ServeDvdCall<AngleCount>(request, answer, [&] { return navigation.AngleCount(); }); break;
    case Stop: ServeDvdCall<Stop>(request, answer, [&] { navigation.Stop(); }); break;
    case SetAngle: ServeDvdCall<SetAngle>(request, answer, [&](int32_t angle) { navigation.SetAngle(angle); }); break;
    case Place: ServeDvdCall<Place>(request, answer, [&] { return PlaceOf(navigation); }); break;
    case ReadBlocks:
        ServeDvdCall<ReadBlocks>(request, answer, [&](int32_t count) { return ReadBlocksOf(navigation, count); });
        break;
    case Seek:
        ServeDvdCall<Seek>(request, answer,
                           [&](int64_t block) { return Positioned(navigation, navigation.Seek(block)); });
        break;
    // Calls meant for the machine land here, and so does a second opening call, since an open
    // navigation is not replaced. The exception becomes a refusal in ServeDvdReader, and the
    // navigation stays usable.
    default: throw EDvdReaderMessage("A call the DVD reader's navigation does not take");
    }
}

void Play(TDvdMachine& machine, TDvdReaderCall call, TDvdMessageReader& request, TDvdMessageWriter& answer) {
    // Turns a machine method that reports through two int references into a returned pair of
    // fixed-width values. Both start at 0, which is what is sent for a value the method leaves
    // alone.
    const auto pair = [](auto ask) {
        int first = 0, second = 0;
        ask(first, second);
        return std::tuple(int32_t(first), int32_t(second));
    };
    switch (call) {
    case Next:
        ServeDvdCall<Next>(request, answer, [&] {
            TDvdMachineStep step;
            int length = 0, stillSeconds = 0;
            // The machine writes the event's bytes straight into the step's own buffer, while the
            // length and the still time pass through int locals, as Next takes them by reference.
            step.event = machine.Next(step.buffer.data(), length, stillSeconds);
            step.length = length;
            step.stillSeconds = stillSeconds;
            return step;
        });
        break;
    case SkipStill: ServeDvdCall<SkipStill>(request, answer, [&] { machine.SkipStill(); }); break;
    case SkipWait: ServeDvdCall<SkipWait>(request, answer, [&] { machine.SkipWait(); }); break;
    case Domain: ServeDvdCall<Domain>(request, answer, [&] { return machine.Domain(); }); break;
    case Widescreen: ServeDvdCall<Widescreen>(request, answer, [&] { return machine.Widescreen(); }); break;
    case TitleInfo:
        ServeDvdCall<TitleInfo>(request, answer, [&] {
            return pair([&](int& title, int& chapter) { machine.TitleInfo(title, chapter); });
        });
        break;
    // The navigation and the machine share one set of call names, so the machine's title count and
    // its angle setting have names of their own, apart from TitleCount and SetAngle.
    case MachineTitleCount: ServeDvdCall<MachineTitleCount>(request, answer, [&] { return machine.TitleCount(); }); break;
    case ChapterCount:
        ServeDvdCall<ChapterCount>(request, answer, [&](int32_t title) { return machine.ChapterCount(title); });
        break;
    case TitleLength:
        ServeDvdCall<TitleLength>(request, answer, [&](int32_t title) { return machine.TitleLength(title); });
        break;
    case CurrentTime: ServeDvdCall<CurrentTime>(request, answer, [&] { return machine.CurrentTime(); }); break;
    case AngleInfo:
        ServeDvdCall<AngleInfo>(request, answer, [&] {
            return pair([&](int& current, int& count) { machine.AngleInfo(current, count); });
        });
        break;
    case ProhibitedOperations:
        ServeDvdCall<ProhibitedOperations>(request, answer, [&] { return machine.ProhibitedOperations(); });
        break;
    case TimeCodeRate: ServeDvdCall<TimeCodeRate>(request, answer, [&] { return machine.TimeCodeRate(); }); break;
    case ActiveAudio: ServeDvdCall<ActiveAudio>(request, answer, [&] { return machine.ActiveAudio(); }); break;
    case ActiveSubpicture:
        ServeDvdCall<ActiveSubpicture>(request, answer, [&] { return machine.ActiveSubpicture(); });
        break;
    case AudioLogical:
        ServeDvdCall<AudioLogical>(request, answer, [&](int32_t physical) { return machine.AudioLogical(physical); });
        break;
    case SubpictureLogical:
        ServeDvdCall<SubpictureLogical>(request, answer,
                                        [&](int32_t physical) { return machine.SubpictureLogical(physical); });
        break;
    case KaraokeAudio:
        ServeDvdCall<KaraokeAudio>(request, answer, [&](int32_t logical) { return machine.KaraokeAudio(logical); });
        break;
    case AudioLanguage:
        ServeDvdCall<AudioLanguage>(request, answer, [&](int32_t logical) { return machine.AudioLanguage(logical); });
        break;
    case SubpictureLanguage:
        ServeDvdCall<SubpictureLanguage>(request, answer,
                                         [&](int32_t logical) { return machine.SubpictureLanguage(logical); });
        break;
    case UnitTimes:
        ServeDvdCall<UnitTimes>(request, answer, [&] {
            int64_t start = 0, end = 0;
            // Asked before the tuple is built, so that start and end are copied after the machine
            // has filled them. If it fills neither, both go out as 0 beside the flag.
            const bool known = machine.UnitTimes(start, end);
            return std::tuple(known, start, end);
        });
        break;
    case ButtonCount: ServeDvdCall<ButtonCount>(request, answer, [&] { return machine.ButtonCount(); }); break;
    case CurrentButton: ServeDvdCall<CurrentButton>(request, answer, [&] { return machine.CurrentButton(); }); break;
    case ButtonActsWhenSelected:
        ServeDvdCall<ButtonActsWhenSelected>(request, answer,
                                             [&](int32_t button) { return machine.ButtonActsWhenSelected(button); });
        break;
    case ChosenButtonHighlight:
        ServeDvdCall<ChosenButtonHighlight>(request, answer, [&] {
            TDvdButtonHighlight highlight;
            // As with UnitTimes, the highlight is filled in first and copied into the tuple after;
            // the flag tells whether a button was chosen.
            const bool chosen = machine.ChosenButtonHighlight(highlight);
            return std::tuple(chosen, highlight);
        });
        break;
    case PlayTitle:
        ServeDvdCall<PlayTitle>(request, answer,
                                [&](int32_t title, int32_t chapter) { return machine.PlayTitle(title, chapter); });
        break;
    case PlayAtTime:
        ServeDvdCall<PlayAtTime>(request, answer,
                                 [&](int32_t title, int64_t ticks) { return machine.PlayAtTime(title, ticks); });
        break;
    case CallMenu:
        ServeDvdCall<CallMenu>(request, answer, [&](bool titleSetRoot) { return machine.CallMenu(titleSetRoot); });
        break;
    case SelectButton:
        ServeDvdCall<SelectButton>(request, answer, [&](int32_t button) { return machine.SelectButton(button); });
        break;
    case ActivateButton: ServeDvdCall<ActivateButton>(request, answer, [&] { return machine.ActivateButton(); }); break;
    case SelectAndActivateButton:
        ServeDvdCall<SelectAndActivateButton>(request, answer,
                                              [&](int32_t button) { return machine.SelectAndActivateButton(button); });
        break;
    case SetMachineAngle:
        ServeDvdCall<SetMachineAngle>(request, answer, [&](int32_t angle) { return machine.SetAngle(angle); });
        break;
    default: throw EDvdReaderMessage("A call the DVD reader's machine does not take");
    }
}

// The first call opens the disc: whether it opened, and why not.
template <TDvdReaderCall Call>
void Open(TDvdMessageReader& request, TDvdMessageWriter& answer, std::unique_ptr<IDvdNavigation>& navigation,
          std::unique_ptr<TDvdMachine>& machine) {
    ServeDvdCall<Call>(request, answer, [&](const String& path) {
        String error;
        // A failed opening is an ordinary answer of false with the error's words, not a refusal.
        // Both pointers then stay null, so a later request may try to open again.
        try {
            if constexpr (Call == OpenNavigation) navigation = OpenLibDvdNavigation(path);
            else if constexpr (Call == OpenCellNavigation) navigation = OpenDvdCellNavigation(path);
            else machine = TLibDvdMachine::Open(path, error);
        } catch (const Exception& e) {
            error = e.Message();
        }
        std::optional<TDvdDiscFacts> facts;
        // Facts go with a machine alone; after opening a navigation, or after a failure, they stay
        // empty.
        if (machine) facts = TDvdDiscFacts{machine->VideoFormat(), machine->HasFirstPlay()};
        // The opener's own words come first. DvdOpenFailure is asked for a reason only when
        // nothing opened and no text was given.
        if (!navigation && !machine && error.IsEmpty()) error = DvdOpenFailure(path);
        return std::tuple(navigation || machine, error, facts);
    });
}

} // namespace

int ServeDvdReader(int socket, const std::function<void(TDvdMessageReader request)>& watch) {
    std::unique_ptr<IDvdNavigation> navigation;
    std::unique_ptr<TDvdMachine> machine;
    std::vector<uint8_t> bytes;
    while (ReceiveDvdMessage(socket, bytes) == TDvdReceived::Message) {
        // Watch gets a reader of its own, so what it reads does not advance the one used for the
        // call. It must run before the next line moves the bytes away.
        if (watch) watch(TDvdMessageReader(bytes));
        TDvdMessageReader request(std::move(bytes));
        TDvdMessageWriter answer;
        // The kind leads the message and is written before the call is known to succeed, which is
        // why a refusal has to start a new message.
        answer.Put(TDvdAnswerKind::Answer);
        try {
            // The call's number is the first value of a request; its arguments follow and are read
            // from the same reader afterwards.
            const auto call = request.Get<TDvdReaderCall>();
            if (navigation) Navigate(*navigation, call, request, answer);
            else if (machine) Play(*machine, call, request, answer);
            else if (call == OpenNavigation) Open<OpenNavigation>(request, answer, navigation, machine);
            else if (call == OpenCellNavigation) Open<OpenCellNavigation>(request, answer, navigation, machine);
            else if (call == OpenMachine) Open<OpenMachine>(request, answer, navigation, machine);
            else throw EDvdReaderMessage("The DVD reader was not asked to open a disc first");
        } catch (const EDvdReaderMessage& refused) {
            // A fresh writer drops the Answer kind and whatever values were put before the
            // exception, so that the refusal holds just its kind and its text.
            answer = TDvdMessageWriter();
            answer.Put(TDvdAnswerKind::Refused).PutString(refused.Message());
        }
        if (!SendDvdMessage(socket, answer)) break;
    }
    // The status is 0 however the loop ended: on a receive that gave no message or on an answer
    // that could not be sent. The navigation or machine is destroyed on return.
    return 0;
}
