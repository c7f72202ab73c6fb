/*
 * Turns call values that need more than a plain byte copy into message fields and back, for
 * requests and answers alike. PutDvdValues and GetDvdValues pick an overload for each element of a
 * tuple, in order, so the two halves of a pair must handle the same fields in the same sequence.
 * The reading halves hold the checks: a count, length or enumerator out of range raises
 * EDvdReaderMessage instead of being passed on.
 */
#include "engine/DvdReaderCalls.h"

namespace {

// A title plays each cell of its program chains once at most: 255 cells
// in each of as many chains as it has chapters.
constexpr uint32_t kMostDvdStretches = 999 * 255;

} // namespace

void PutDvdValue(TDvdMessageWriter& message, const String& value) { message.PutString(value); }

void GetDvdValue(TDvdMessageReader& message, String& value) { value = message.GetString(); }

void PutDvdValue(TDvdMessageWriter& message, const std::optional<TUnreadableDvdTitle>& value) {
    message.PutFault(value);
}

void GetDvdValue(TDvdMessageReader& message, std::optional<TUnreadableDvdTitle>& value) { value = message.GetFault(); }

void PutDvdValue(TDvdMessageWriter& message, const std::optional<TDvdTitleRecord>& value) {
    message.Put(value.has_value());
    if (value) message.PutTitle(*value);
}

void GetDvdValue(TDvdMessageReader& message, std::optional<TDvdTitleRecord>& value) {
    // Emptied first, so that a false flag leaves nothing of what the caller's value held before.
    value.reset();
    if (message.Get<bool>()) value = message.GetTitle();
}

void PutDvdValue(TDvdMessageWriter& message, const std::optional<TDvdDiscFacts>& value) {
    message.Put(value.has_value());
    if (value) message.Put(value->video.pal).Put(value->video.widescreen).Put(value->firstPlay);
}

void GetDvdValue(TDvdMessageReader& message, std::optional<TDvdDiscFacts>& value) {
    value.reset();
    if (!message.Get<bool>()) return;
    TDvdDiscFacts& facts = value.emplace();
    facts.video.pal = message.Get<bool>();
    facts.video.widescreen = message.Get<bool>();
    facts.firstPlay = message.Get<bool>();
}

void GetDvdValue(TDvdMessageReader& message, TDvdMachineStep& value) {
    value = message.Get<TDvdMachineStep>();
    // Only reading has an overload of its own; a step is written by the template for trivially
    // copyable values. The length is not checked here: TDvdReaderMachine::Next clamps it.
    if (value.event < TDvdMachineEvent::Block || value.event > TDvdMachineEvent::Scrambled)
        throw EDvdReaderMessage("A step of the DVD reader's machine that no machine takes");
}

void GetDvdValue(TDvdMessageReader& message, TDvdMachineDomain& value) {
    value = message.Get<TDvdMachineDomain>();
    if (value < TDvdMachineDomain::FirstPlay || value > TDvdMachineDomain::Title)
        throw EDvdReaderMessage("A domain of the DVD reader's machine that no disc has");
}

void PutDvdValue(TDvdMessageWriter& message, const std::vector<TDvdFetchedBlock>& value) {
    message.Put(uint32_t(value.size()));
    for (const TDvdFetchedBlock& block : value) {
        // The length travels ahead of the place and the bytes, so that the reading side can check
        // it before making room.
        message.Put(block.result).Put(int32_t(block.bytes.size())).Put(block.place);
        message.PutBytes(block.bytes.data(), block.bytes.size()).PutFault(block.fault);
    }
}

void GetDvdValue(TDvdMessageReader& message, std::vector<TDvdFetchedBlock>& value) {
    const auto count = message.Get<uint32_t>();
    // Checked before the loop, so that the count cannot make the vector grow past a batch: 512
    // passes, 513 raises.
    if (count > uint32_t(kMostDvdBlocksPerBatch)) throw EDvdReaderMessage("A batch longer than a batch");
    value.clear();
    for (uint32_t i = 0; i < count; ++i) {
        TDvdFetchedBlock& block = value.emplace_back();
        block.result = message.Get<int32_t>();
        const auto length = message.Get<int32_t>();
        // Zero passes and gives an empty block. A negative length must stop here, as size_t would
        // turn it into a huge size.
        if (length < 0 || length > kDvdBlockSize) throw EDvdReaderMessage("A block longer than a block");
        block.place = message.Get<TDvdPlace>();
        block.bytes.resize(size_t(length));
        message.GetBytes(block.bytes.data(), block.bytes.size());
        block.fault = message.GetFault();
    }
}

void PutDvdValue(TDvdMessageWriter& message, const std::vector<TDvdPlayedStretch>& value) {
    message.Put(uint32_t(value.size()));
    for (const TDvdPlayedStretch& stretch : value) message.Put(stretch);
}

void GetDvdValue(TDvdMessageReader& message, std::vector<TDvdPlayedStretch>& value) {
    const auto count = message.Get<uint32_t>();
    // 999 * 255 is 254745: that many stretches pass, one more raises.
    if (count > kMostDvdStretches) throw EDvdReaderMessage("More stretches than a title plays");
    value.clear();
    for (uint32_t i = 0; i < count; ++i) value.push_back(message.Get<TDvdPlayedStretch>());
}
