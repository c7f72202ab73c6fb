/*
 * Exercises the base classes for pins, filters, media types, enumerators and allocators without a
 * graph manager. The fixture puts a fake output pin and a fake input pin on separate host filters,
 * both offering YV12; its tests change a pin's answers or a filter's state and check the result
 * codes that come back. The media type and allocator tests at the end need no fixture and build
 * their own objects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "TestPins.h"
#include "platform/media/Enumerators.h"
#include "platform/media/MemAllocator.h"

using namespace media_test;

namespace {

// An output pin on one host filter and an input pin on another; every object
// made must be freed by the end of the test.
class BaseClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        objectsBefore_ = TBCBaseObject::ObjectCount();
        upstream_ = MakeIntf<THostFilter>();
        downstream_ = MakeIntf<THostFilter>();
        out_ = upstream_->Add<TFakeOutputPin>();
        in_ = downstream_->Add<TFakeInputPin>();
        out_->Types.push_back(Yv12Type());
        in_->Types.push_back(Yv12Type());
    }
    void TearDown() override {
        // The filters stop first because a pin refuses to disconnect while its filter is paused.
        // The pin pointers are plain ones, so they are cleared before the filters are let go.
        upstream_->Stop();
        downstream_->Stop();
        DisconnectPair(out_, in_);
        out_ = nullptr;
        in_ = nullptr;
        upstream_.Reset();
        downstream_.Reset();
        EXPECT_EQ(TBCBaseObject::ObjectCount(), objectsBefore_);
    }

    TIntfPtr<THostFilter> upstream_, downstream_;
    TFakeOutputPin* out_ = nullptr;
    TFakeInputPin* in_ = nullptr;

private:
    int objectsBefore_ = 0;
};

// One way to disturb a fresh pair of pins before connecting them. The arrange step receives the
// fixture, both pins and the upstream filter, and changes only what its case is about.
struct TConnectCase {
    const char* name;
    std::function<void(BaseClassTest&, TFakeOutputPin&, TFakeInputPin&, THostFilter&)> arrange;
    bool fullType; // connect with a fully specified YV12 type instead of none
    HRESULT expected;
};

// A failure code, since its top bit is set, that differs from the codes the base classes produce
// in these tests. Seeing it again proves that it came from a fake pin. The cast is needed because
// the value does not fit a signed 32-bit literal.
constexpr HRESULT kRememberedError = static_cast<HRESULT>(0x80041234);

TEST_F(BaseClassTest, ConnectResultsFollowTheProtocol) {
    // Only S_OK from CheckMediaType means acceptance: with a full type, both E_FAIL and the
    // positive S_FALSE end as VFW_E_TYPE_NOT_ACCEPTED. A more specific error survives the search
    // through the types and is returned in place of VFW_E_NO_ACCEPTABLE_TYPES.
    const TConnectCase cases[] = {
        {"connects", [](auto&, auto&, auto&, auto&) {}, false, S_OK},
        {"paused filter", [](auto&, auto&, auto&, THostFilter& up) { up.Pause(); }, false, VFW_E_NOT_STOPPED},
        {"connected twice",
         [](auto&, TFakeOutputPin& out, TFakeInputPin& in, auto&) { ASSERT_EQ(out.Connect(&in, nullptr), S_OK); },
         false, VFW_E_ALREADY_CONNECTED},
        {"every type refused",
         [](auto&, auto&, TFakeInputPin& in, auto&) { in.Accepted = {MEDIASUBTYPE_RGB32}; }, false,
         VFW_E_NO_ACCEPTABLE_TYPES},
        {"E_FAIL from CheckMediaType", [](auto&, TFakeOutputPin& out, auto&, auto&) { out.CheckResult = E_FAIL; },
         true, VFW_E_TYPE_NOT_ACCEPTED},
        {"positive CheckMediaType", [](auto&, TFakeOutputPin& out, auto&, auto&) { out.CheckResult = S_FALSE; },
         true, VFW_E_TYPE_NOT_ACCEPTED},
        {"other error remembered",
         [](auto&, auto&, TFakeInputPin& in, auto&) { in.CheckResult = kRememberedError; }, false,
         kRememberedError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already set up one pair, so this drops it and checks for leaks before
        // each case builds its own.
        TearDown();
        SetUp();
        c.arrange(*this, *out_, *in_, *upstream_);
        const TMediaType full = Yv12Type();
        // A full type is the only one proposed; without one the pins search the types they offer.
        EXPECT_EQ(out_->Connect(in_, c.fullType ? &full.get() : nullptr), c.expected);
        upstream_->Stop();
    }
}

TEST_F(BaseClassTest, ConnectingToAPinOfTheSameDirectionFails) {
    // The second output pin sits on the other filter and offers the same type, so direction is
    // what stands in the way.
    auto* otherOut = downstream_->Add<TFakeOutputPin>(u"Out2");
    otherOut->Types.push_back(Yv12Type());
    EXPECT_EQ(out_->Connect(otherOut, nullptr), VFW_E_INVALID_DIRECTION);
    EXPECT_FALSE(out_->IsConnected());
}

TEST_F(BaseClassTest, ReceivingPinTypesComeFirstUnlessTheFlagIsSet) {
    // The output pin now offers only RGB32 and the input pin only YV12, so the type they settle on
    // tells whose list was tried first.
    out_->Types = {Rgb32Type()};
    for (bool ownFirst : {false, true}) {
        SCOPED_TRACE(ownFirst);
        out_->SetTryOwnTypesFirst(ownFirst);
        ASSERT_EQ(out_->Connect(in_, nullptr), S_OK);
        EXPECT_EQ(in_->CurrentMediaType()->subtype, ownFirst ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_YV12);
        EXPECT_TRUE(MediaTypesEqual(out_->CurrentMediaType().get(), in_->CurrentMediaType().get()));
        // Without this the second pass would get VFW_E_ALREADY_CONNECTED.
        DisconnectPair(out_, in_);
    }
}

TEST_F(BaseClassTest, AllocatorIsTheInputPinsUnlessItRefusesIt) {
    for (HRESULT answer : {S_OK, E_FAIL}) {
        SCOPED_TRACE(answer);
        in_->OwnAllocatorResult = answer;
        ASSERT_EQ(out_->Connect(in_, nullptr), S_OK);
        ASSERT_NE(out_->Allocator(), nullptr);
        // With S_OK the output pin must use the very allocator the input pin offered; with E_FAIL
        // it must have found another, which the check above requires to be non-null.
        EXPECT_EQ(out_->Allocator() == in_->Offered(), answer == S_OK);
        // Either way both ends agree on the allocator in use.
        EXPECT_EQ(in_->Allocator(), out_->Allocator());
        DisconnectPair(out_, in_);
    }
}

TEST_F(BaseClassTest, DisconnectNeedsAStoppedFilterAndAConnection) {
    // Disconnecting a free pin is no error: S_FALSE is a success code that says there was nothing
    // to do.
    EXPECT_EQ(out_->Disconnect(), S_FALSE);
    ASSERT_EQ(out_->Connect(in_, nullptr), S_OK);
    ASSERT_EQ(upstream_->Pause(), S_OK);
    // The refusal leaves the connection in place, which is why the call after Stop still returns
    // S_OK.
    EXPECT_EQ(out_->Disconnect(), VFW_E_NOT_STOPPED);
    ASSERT_EQ(upstream_->Stop(), S_OK);
    EXPECT_EQ(out_->Disconnect(), S_OK);
    TIntfPtr<IPin> other;
    EXPECT_EQ(out_->ConnectedTo(other), VFW_E_NOT_CONNECTED);
}

TEST_F(BaseClassTest, ConnectionMediaTypeOfAnUnconnectedPinIsEmpty) {
    AM_MEDIA_TYPE type;
    EXPECT_EQ(out_->ConnectionMediaType(&type), VFW_E_NOT_CONNECTED);
    // Even when the call fails the caller's record must be readable, with a null major type.
    EXPECT_EQ(type.majortype, GUID_NULL);
    ASSERT_EQ(out_->Connect(in_, nullptr), S_OK);
    EXPECT_EQ(out_->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_YV12);
    // The record is on the stack, so only the format block copied into it is freed.
    FreeMediaType(type);
}

TEST_F(BaseClassTest, StopVisitsEveryPinAndReturnsTheFirstFailure) {
    auto* out2 = upstream_->Add<TFakeOutputPin>(u"Out2");
    auto* in2 = downstream_->Add<TFakeInputPin>(u"In2");
    out2->Types.push_back(Yv12Type());
    ASSERT_EQ(out_->Connect(in_, nullptr), S_OK);
    ASSERT_EQ(out2->Connect(in2, nullptr), S_OK);
    ASSERT_EQ(upstream_->Pause(), S_OK);
    // Two different failures show which one Stop reports. It keeps the first, E_FAIL, yet still
    // visits the second pin and leaves the filter stopped.
    out_->InactiveResult = E_FAIL;
    out2->InactiveResult = kRememberedError;
    EXPECT_EQ(upstream_->Stop(), E_FAIL);
    EXPECT_EQ(out2->InactiveCalls, 1);
    EXPECT_TRUE(upstream_->IsStopped());
    // TearDown disconnects only the fixture's own pair.
    DisconnectPair(out2, in2);
}

TEST_F(BaseClassTest, PinEnumeratorStartsAgainWithoutRepeatingAPin) {
    TIntfPtr<IEnumPins> pins;
    ASSERT_EQ(upstream_->EnumPins(pins), S_OK);
    TIntfPtr<IPin> got[2];
    ULONG fetched = 0;
    ASSERT_EQ(pins->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].get(), static_cast<IPin*>(out_));
    auto* added = upstream_->Add<TFakeOutputPin>(u"Added");
    // Adding a pin changed the list under the enumerator, so it starts over but skips the pin it
    // already gave out. Two are asked for and one is new, hence S_FALSE with a count of 1.
    EXPECT_EQ(pins->Next(2, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].get(), static_cast<IPin*>(added));
    // When asking for more than one pin the count is required, as the caller could not otherwise
    // tell how many it got.
    EXPECT_EQ(pins->Next(2, got, nullptr), E_INVALIDARG);
}

TEST_F(BaseClassTest, TypeEnumeratorIsOutOfSyncUntilReset) {
    TIntfPtr<IEnumMediaTypes> types;
    ASSERT_EQ(in_->EnumMediaTypes(types), S_OK);
    // Unlike the pin enumerator, this one does not recover by itself: after the version changes,
    // Next and Skip keep failing until Reset.
    in_->IncrementTypeVersion();
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(types->Next(1, &type, &fetched), VFW_E_ENUM_OUT_OF_SYNC);
    EXPECT_EQ(types->Skip(1), VFW_E_ENUM_OUT_OF_SYNC);
    EXPECT_EQ(types->Next(1, &type, &fetched), VFW_E_ENUM_OUT_OF_SYNC);
    ASSERT_EQ(types->Reset(), S_OK);
    ASSERT_EQ(types->Next(1, &type, &fetched), S_OK);
    EXPECT_TRUE(MediaTypesEqual(*type, in_->Types[0].get()));
    // Next allocated both the record and its format block, so both are freed here, unlike the
    // stack record that FreeMediaType serves.
    DeleteMediaType(type);
    EXPECT_EQ(types->Next(1, &type, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(BaseClassTest, SegmentAndEventsPassDownstream) {
    ASSERT_EQ(out_->Connect(in_, nullptr), S_OK);
    EXPECT_EQ(out_->DeliverNewSegment(10, 20, 1.0), S_OK);
    EXPECT_EQ(in_->CurrentStartTime(), 10);
    EXPECT_EQ(in_->CurrentStopTime(), 20);
    EXPECT_EQ(out_->DeliverBeginFlush(), S_OK);
    EXPECT_TRUE(in_->IsFlushing());
    EXPECT_EQ(out_->DeliverEndFlush(), S_OK);
    EXPECT_FALSE(in_->IsFlushing());
    // An output pin passes a flush on with the Deliver calls; being told to flush itself is an
    // error.
    EXPECT_EQ(out_->BeginFlush(), E_UNEXPECTED);
}

TEST(MediaTypeRecordsTest, PartialMatch) {
    const TMediaType yv12 = Yv12Type(), rgb = Rgb32Type();
    TMediaType anything;
    anything->bFixedSizeSamples = false;
    TMediaType videoOnly;
    videoOnly->majortype = MEDIATYPE_Video;
    TMediaType audioOnly;
    audioOnly->majortype = MEDIATYPE_Audio;
    // Fields left null in the pattern match anything, but a format block that is present must
    // match too: 64x32 does not match 64x48 although the subtypes agree. The members are
    // references, and the brace initialisation keeps the temporaries in the last row alive as long
    // as the array.
    struct {
        const TMediaType& pattern;
        const TMediaType& type;
        bool matches;
    } const cases[] = {
        {anything, yv12, true},   {anything, rgb, true},  {videoOnly, yv12, true},
        {audioOnly, yv12, false}, {yv12, yv12, true},     {yv12, rgb, false},
        {Yv12Type(64, 32), Yv12Type(64, 48), false},
    };
    for (const auto& c : cases) EXPECT_EQ(MediaTypeMatchesPartial(c.pattern.get(), c.type.get()), c.matches);
}

TEST(MediaTypeRecordsTest, CopyOwnsItsFormatBlock) {
    const TMediaType yv12 = Yv12Type();
    TMediaType copy(yv12.get());
    // If the two shared a block, clearing one would free memory the other still uses.
    EXPECT_NE(copy->pbFormat, yv12->pbFormat);
    EXPECT_TRUE(MediaTypesEqual(copy.get(), yv12.get()));
    copy.Clear();
    EXPECT_EQ(copy->cbFormat, 0u);
}

TEST(MemAllocatorTest, DecommitReleasesAWaitingGetBuffer) {
    auto allocator = MakeIntf<TMemAllocator>();
    // One 64-byte buffer aligned to 16. With a single buffer, the sample held below forces the
    // second GetBuffer to wait.
    ALLOCATOR_PROPERTIES props{1, 64, 16, 0}, actual{};
    ASSERT_EQ(allocator->SetProperties(props, actual), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    TIntfPtr<IMediaSample> held, waited;
    ASSERT_EQ(allocator->GetBuffer(held, nullptr, nullptr, 0), S_OK);
    BYTE* buffer = nullptr;
    held->GetPointer(&buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u);
    std::atomic<HRESULT> result{S_OK};
    std::thread waiter([&] { result = allocator->GetBuffer(waited, nullptr, nullptr, 0); });
    while (result == S_OK && allocator->OutstandingCount() != 1) std::this_thread::yield();
    // Gives the thread time to block inside GetBuffer, so that Decommit meets a real waiter.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // This must wake the waiter, or the join below would never return. The held sample is still
    // out and comes back only afterwards.
    allocator->Decommit();
    waiter.join();
    EXPECT_EQ(result, VFW_E_NOT_COMMITTED);
    EXPECT_FALSE(waited);
    held.Reset();
    EXPECT_EQ(allocator->OutstandingCount(), 0);
}

TEST(MemAllocatorTest, SamplesComeBackCleared) {
    auto allocator = MakeIntf<TMemAllocator>();
    // With a single buffer, the second GetBuffer can only return the sample that was just dirtied.
    ALLOCATOR_PROPERTIES props{1, 64, 1, 0}, actual{};
    ASSERT_EQ(allocator->SetProperties(props, actual), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    TIntfPtr<IMediaSample> sample;
    ASSERT_EQ(allocator->GetBuffer(sample, nullptr, nullptr, 0), S_OK);
    const REFERENCE_TIME start = 5, stop = 9;
    sample->SetTime(&start, &stop);
    sample->SetMediaTime(&start, &stop);
    sample->SetDiscontinuity(true);
    sample->SetActualDataLength(3);
    sample->SetMediaType(&Rgb32Type().get());
    // Hands the sample back; while it is held the next GetBuffer would wait forever.
    sample.Reset();
    ASSERT_EQ(allocator->GetBuffer(sample, nullptr, nullptr, 0), S_OK);
    REFERENCE_TIME a, b;
    EXPECT_EQ(sample->GetTime(&a, &b), VFW_E_SAMPLE_TIME_NOT_SET);
    EXPECT_EQ(sample->GetMediaTime(&a, &b), VFW_E_MEDIA_TIME_NOT_SET);
    EXPECT_EQ(sample->IsDiscontinuity(), S_FALSE);
    // The length returns to the full buffer size, not to the 3 set above or to zero.
    EXPECT_EQ(sample->GetActualDataLength(), 64);
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(sample->GetMediaType(&type), S_FALSE);
}

// A sample's stream times and media times are two pairs of their own: each
// is set, read, defaulted and cleared without touching the other.
TEST(MemAllocatorTest, StreamTimesAndMediaTimesAreSeparatePairs) {
    using TGet = HRESULT (IMediaSample::*)(REFERENCE_TIME*, REFERENCE_TIME*);
    using TSet = HRESULT (IMediaSample::*)(const REFERENCE_TIME*, const REFERENCE_TIME*);
    // Member pointers let the same steps run for either pair, while otherGet checks that the pair
    // not being set stays unset.
    struct {
        const char* name;
        TGet get, otherGet;
        TSet set;
        HRESULT notSet, otherNotSet;
    } const cases[] = {
        {"stream", &IMediaSample::GetTime, &IMediaSample::GetMediaTime, &IMediaSample::SetTime,
         VFW_E_SAMPLE_TIME_NOT_SET, VFW_E_MEDIA_TIME_NOT_SET},
        {"media", &IMediaSample::GetMediaTime, &IMediaSample::GetTime, &IMediaSample::SetMediaTime,
         VFW_E_MEDIA_TIME_NOT_SET, VFW_E_SAMPLE_TIME_NOT_SET},
    };
    auto allocator = MakeIntf<TMemAllocator>();
    ALLOCATOR_PROPERTIES props{1, 16, 1, 0}, actual{};
    ASSERT_EQ(allocator->SetProperties(props, actual), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that the only buffer is back before the next pass asks for
        // it.
        TIntfPtr<IMediaSample> sample;
        ASSERT_EQ(allocator->GetBuffer(sample, nullptr, nullptr, 0), S_OK);
        IMediaSample& s = *sample;
        REFERENCE_TIME a = -1, b = -1;
        EXPECT_EQ((s.*c.get)(&a, &b), c.notSet);
        EXPECT_EQ((s.*c.get)(nullptr, &b), E_POINTER);
        const REFERENCE_TIME start = 1'000, stop = 2'500;
        EXPECT_EQ((s.*c.set)(&start, &stop), S_OK);
        EXPECT_EQ((s.*c.get)(&a, &b), S_OK);
        EXPECT_EQ(a, start);
        EXPECT_EQ(b, stop);
        EXPECT_EQ((s.*c.otherGet)(&a, &b), c.otherNotSet);
        // A start without a stop gets a stop one unit later: start 2500 reads back with stop 2501.
        EXPECT_EQ((s.*c.set)(&stop, nullptr), S_OK);
        EXPECT_EQ((s.*c.get)(&a, &b), S_OK);
        EXPECT_EQ(b, stop + 1);
        // A null start clears the pair, so reading it reports "not set" again.
        EXPECT_EQ((s.*c.set)(nullptr, nullptr), S_OK);
        EXPECT_EQ((s.*c.get)(&a, &b), c.notSet);
    }
}

} // namespace
