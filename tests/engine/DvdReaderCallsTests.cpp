#include "engine/DvdReaderCalls.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/DvdReaderService.h"

namespace {

// A batch of blocks travels whole; a batch answer that claims more blocks
// than a batch holds, or a block longer than a block, is refused.
TEST(DvdReaderCalls, ABatchOfBlocksIsReadAsWrittenAndRefusedWhenItClaimsTooMuch) {
    using TBatch = std::vector<TDvdFetchedBlock>;
    TBatch sent(2);
    sent[0] = {1, std::vector<uint8_t>(kDvdBlockSize, 7), {1, 20, 300, 4000}, std::nullopt};
    sent[1] = {-1, {}, {-1, 21, 300, 0}, TUnreadableDvdTitle{1, 21, TDvdFault::Unreadable}};
    TDvdMessageWriter written;
    PutDvdValue(written, sent);
    TDvdMessageReader read(written.Bytes());
    TBatch received;
    GetDvdValue(read, received);
    ASSERT_EQ(received.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(received[i].result, sent[i].result) << i;
        EXPECT_EQ(received[i].bytes, sent[i].bytes) << i;
        EXPECT_EQ(received[i].place.position, sent[i].place.position) << i;
        EXPECT_EQ(received[i].fault.has_value(), sent[i].fault.has_value()) << i;
    }

    // One block's header: its result, its length and its place.
    const auto block = [](TDvdMessageWriter& answer, int32_t length) {
        answer.Put(int32_t(1)).Put(length).Put(TDvdPlace{});
    };
    TDvdMessageWriter tooMany, tooLong, negative;
    PutDvdValue(tooMany, TBatch(kMostDvdBlocksPerBatch + 1));
    block(tooLong.Put(uint32_t(1)), kDvdBlockSize + 1);
    tooLong.PutBytes(std::vector<uint8_t>(kDvdBlockSize + 1).data(), kDvdBlockSize + 1).PutFault(std::nullopt);
    block(negative.Put(uint32_t(1)), -1);
    for (const auto& [name, answer] : {std::pair{"more blocks than a batch", &tooMany},
                                       std::pair{"a block longer than a block", &tooLong},
                                       std::pair{"a block of a negative length", &negative}}) {
        TDvdMessageReader reader(answer->Bytes());
        TBatch batch;
        EXPECT_THROW(GetDvdValue(reader, batch), EDvdReaderMessage) << name;
    }
}

// Steps and domains of the machine, and faults, that no reader tells are
// refused as bytes that are no answer.
TEST(DvdReaderCalls, EnumerationsOutOfTheirRangeAreRefused) {
    TDvdMachineStep step;
    step.event = TDvdMachineEvent(int(TDvdMachineEvent::Scrambled) + 1);
    TDvdMessageWriter badStep, badDomain, readerFault, noFault;
    badStep.Put(step);
    badDomain.Put(TDvdMachineDomain(int(TDvdMachineDomain::Title) + 1));
    // The program's words for the reader come from the program alone.
    readerFault.PutFault(TUnreadableDvdTitle{1, -1, TDvdFault::Reader});
    noFault.PutFault(TUnreadableDvdTitle{1, -1, TDvdFault(int(TDvdFault::Reader) + 1)});
    TDvdMessageReader stepRead(badStep.Bytes()), domainRead(badDomain.Bytes());
    EXPECT_THROW(GetDvdValue(stepRead, step), EDvdReaderMessage);
    TDvdMachineDomain domain;
    EXPECT_THROW(GetDvdValue(domainRead, domain), EDvdReaderMessage);
    for (const TDvdMessageWriter* fault : {&readerFault, &noFault}) {
        TDvdMessageReader read(fault->Bytes());
        EXPECT_THROW(read.GetFault(), EDvdReaderMessage);
    }
}

// A call the reader does not know, one of a disc it has not opened, and one
// short of its values are each answered with the reader's error, and the
// reader goes on to answer the next call.
TEST(DvdReaderCalls, TheReaderAnswersACallItDoesNotServeWithAnErrorAndGoesOn) {
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    int served = -1;
    std::thread reader([&] { served = ServeDvdReader(sockets[1]); });
    const auto ask = [&](const TDvdMessageWriter& request) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(SendDvdMessage(sockets[0], request));
        EXPECT_EQ(ReceiveDvdMessage(sockets[0], bytes, std::chrono::seconds(10)), TDvdReceived::Message);
        return TDvdMessageReader(std::move(bytes));
    };
    TDvdMessageWriter unknown, shortOpen;
    unknown.Put(uint8_t(0xEE));
    shortOpen.Put(TDvdReaderCall::OpenNavigation).Put(uint32_t(100));
    for (const auto& [name, request] :
         {std::pair{"an unknown call", unknown}, std::pair{"a scan before the disc is open", DvdRequest<TDvdReaderCall::ScanTitle>({1})},
          std::pair{"an opening short of its path", shortOpen}}) {
        SCOPED_TRACE(name);
        TDvdMessageReader answer = ask(request);
        EXPECT_EQ(answer.Get<TDvdAnswerKind>(), TDvdAnswerKind::Refused);
        EXPECT_FALSE(answer.GetString().IsEmpty());
    }
    TDvdMessageReader opened = ask(DvdRequest<TDvdReaderCall::OpenNavigation>({u"/nonexistent/disc"}));
    EXPECT_EQ(opened.Get<TDvdAnswerKind>(), TDvdAnswerKind::Answer);
    EXPECT_FALSE(opened.Get<bool>());
    close(sockets[0]);
    reader.join();
    close(sockets[1]);
    EXPECT_EQ(served, 0);
}

} // namespace
