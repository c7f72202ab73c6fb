// A source in asynchronous mode is read after the drop on a worker thread;
// the drop returns at once and the end is reported to the source.

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "DropTargetFormFixture.h"
#include "controls/dragdrop/AsyncOperation.h"
#include "platform/rtl/Threads.h"

namespace {

// A source that holds files like any stored data object and also records what it is told about an
// asynchronous transfer. The fields are atomic because a transfer involves a worker thread while
// the test thread reads them.
class TAsyncTestSource : public TImplements<TStoredDataObject, IAsyncOperation> {
public:
    explicit TAsyncTestSource(bool async) : async_(async) {}
    HRESULT SetAsyncMode(BOOL value) override {
        async_ = value;
        return S_OK;
    }
    HRESULT GetAsyncMode(BOOL* value) override {
        *value = async_;
        return S_OK;
    }
    HRESULT StartOperation(IInterface*) override {
        started = true;
        return S_OK;
    }
    // True only between StartOperation and EndOperation.
    HRESULT InOperation(BOOL* value) override {
        *value = started && !ended;
        return S_OK;
    }
    HRESULT EndOperation(HRESULT result, IInterface*, DWORD effect) override {
        endResult = result;
        endEffect = effect;
        // Set last, so a thread that sees ended as true also sees the result and effect stored
        // before it.
        ended = true;
        return S_OK;
    }

    std::atomic<bool> started = false, ended = false;
    // The starting values here and in endEffect differ from what the tests expect, so a call to
    // EndOperation that never came would show.
    std::atomic<HRESULT> endResult = S_FALSE;
    std::atomic<DWORD> endEffect = 0xFF;

private:
    std::atomic<BOOL> async_;
};

class DropAsyncTransferTest : public DropTargetFormTest {
protected:
    void SetUp() override {
        DropTargetFormTest::SetUp();
        ShowFormWithTarget({0, 0, 300, 200});
        // The target allows asynchronous transfers in all these tests; whether one happens then
        // depends on the mode of the source.
        target_->AllowAsyncTransfer = true;
        target_->SetTarget(form_);
        target_->OnStartAsyncTransfer = [this](TObject*) { ++starts_; };
        // Keeps the thread on which the end is reported, which the first test expects to be its
        // own and not the worker.
        target_->OnEndAsyncTransfer = [this](TObject*) { endThread_ = std::this_thread::get_id(); };
        PumpMessages();
    }
    TIntfPtr<TAsyncTestSource> Source(bool async) {
        auto source = MakeIntf<TAsyncTestSource>(async);
        source->SetFiles({u"/tmp/a.mkv"});
        return source;
    }
    POINTL Middle() { return ScreenOf(form_, 150, 100); }
    HRESULT Enter(IDataObject* data) {
        DWORD effect = DROPEFFECT_COPY;
        return target_->DragEnter(data, MK_LBUTTON, Middle(), effect);
    }
    HRESULT DropOn(IDataObject* data) {
        DWORD effect = DROPEFFECT_COPY;
        return target_->Drop(data, MK_LBUTTON, Middle(), effect);
    }
    // Runs the calls the worker queues until the transfer has ended.
    void AwaitEnd() {
        // The end reaches the target through calls queued for this thread, so waiting without
        // CheckSynchronize would never see it. After ten seconds the loop gives up and leaves the
        // failure to the caller's checks, so a stuck worker cannot make it spin forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (target_->AsyncTransfer() && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
    }

    int starts_ = 0;
    std::thread::id endThread_;
};

} // namespace

TEST_F(DropAsyncTransferTest, TheDropReturnsAtOnceAndTheHandlerRunsOnAWorker) {
    // The gate holds the worker inside the drop handler, so the test can examine the target in the
    // middle of a transfer.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> dropped = false;
    std::thread::id dropThread;
    std::vector<String> files;
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD&) {
        // If the handler ran on the test thread, this wait would never end, since that same thread
        // opens the gate later.
        opened.wait();
        dropThread = std::this_thread::get_id();
        // Copied inside the handler because the target's list is empty once the transfer has
        // ended.
        files = StringsOf(target_->Files());
        dropped = true;
    };
    auto source = Source(true);
    ASSERT_EQ(Enter(source.get()), S_OK);
    EXPECT_EQ(DropOn(source.get()), S_OK);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(target_->AsyncTransfer());
    EXPECT_EQ(starts_, 1);
    auto other = Source(false);
    // The running transfer still needs the target's data, and a second drag is turned away until
    // it is over.
    EXPECT_EQ(Enter(other.get()), E_UNEXPECTED) << "a new drag while the transfer runs";
    gate.set_value();
    AwaitEnd();
    EXPECT_TRUE(dropped);
    EXPECT_NE(dropThread, std::this_thread::get_id());
    EXPECT_EQ(endThread_, std::this_thread::get_id());
    EXPECT_EQ(files, (std::vector<String>{u"/tmp/a.mkv"}));
    EXPECT_TRUE(source->ended);
    EXPECT_EQ(source->endResult, S_OK);
    EXPECT_EQ(source->endEffect, DROPEFFECT_COPY);
    EXPECT_EQ(target_->DataObject(), nullptr);
    EXPECT_EQ(target_->Files().Count(), 0);
}

// Although the target allows asynchronous transfers, a source with its mode off gets none: the
// handler runs on the calling thread and StartOperation is never called.
TEST_F(DropAsyncTransferTest, ASourceInSynchronousModeIsReadAtTheDrop) {
    std::thread::id dropThread;
    target_->OnDrop = [&](TObject*, TShiftState, TPoint, DWORD&) { dropThread = std::this_thread::get_id(); };
    auto source = Source(false);
    Enter(source.get());
    EXPECT_EQ(DropOn(source.get()), S_OK);
    EXPECT_EQ(dropThread, std::this_thread::get_id());
    EXPECT_EQ(starts_, 0);
    EXPECT_FALSE(source->started);
}

TEST_F(DropAsyncTransferTest, AFailureOnTheWorkerReachesTheSourceWithItsCode) {
    // Differs from both S_OK and the source's initial S_FALSE, so finding it there proves that the
    // code was passed on.
    constexpr HRESULT kReadFault = static_cast<HRESULT>(0x8003001E);
    target_->OnDrop = [](TObject*, TShiftState, TPoint, DWORD&) { throw EOleSysError(u"read", kReadFault); };
    auto source = Source(true);
    Enter(source.get());
    // The drop still succeeds, because the handler fails later on the worker; the source learns of
    // it through EndOperation.
    EXPECT_EQ(DropOn(source.get()), S_OK);
    AwaitEnd();
    EXPECT_EQ(source->endResult, kReadFault);
    EXPECT_EQ(source->endEffect, DROPEFFECT_COPY);
    EXPECT_FALSE(target_->AsyncTransfer());
}
