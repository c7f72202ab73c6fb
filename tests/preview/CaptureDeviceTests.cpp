// The capture devices the machine offers and why one asked for is missing.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../platform/ui/MessagePump.h"
#include "RecordingRenderer.h"
#include "engine/XvfbDisplay.h"
#include "platform/media/GraphUtil.h"
#include "preview/CaptureDevices.h"
#include "preview/FilterGraph.h"

namespace {

// DISPLAY as a test sets it, put back afterwards.
class TDisplayVariable {
public:
    // Keeps the value from before, then replaces it. A null value unsets DISPLAY, while "" leaves
    // it set but empty; the tests use both.
    explicit TDisplayVariable(const char* value) {
        // getenv returns a pointer into the environment, which the setenv below may invalidate, so
        // the text is copied first.
        if (const char* old = getenv("DISPLAY")) old_ = old;
        if (value) setenv("DISPLAY", value, 1);
        else unsetenv("DISPLAY");
    }
    ~TDisplayVariable() {
        if (old_) setenv("DISPLAY", old_->c_str(), 1);
        else unsetenv("DISPLAY");
    }

private:
    // Holds nothing when DISPLAY was unset before, so that the destructor unsets it again instead
    // of leaving it set but empty.
    std::optional<std::string> old_;
};

// A failed read is noted under the property's name but does not stop the test; the caller then
// compares whatever text is in value.
std::string Property(IMoniker* moniker, const char16_t* name) {
    String value;
    EXPECT_EQ(moniker->ReadProperty(name, value), S_OK) << String(name).ToUtf8();
    return value.ToUtf8();
}

// Gives the text of the Exception the action throws, or an empty string when it throws nothing.
// Exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.Message().ToUtf8();
    }
    return {};
}

TEST(CaptureDeviceTest, WithoutADisplayThereIsNoDesktopToCapture) {
    // The cast gives both elements one type; from a bare nullptr and a string literal the loop
    // could not deduce the list's type.
    for (const char* display : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(display ? "empty" : "unset");
        TDisplayVariable variable(display);
        // Asked twice because ErrorOf catches the base class: this call checks the exception's
        // type, the next one its text.
        EXPECT_THROW(DesktopCaptureDevice(), ECaptureDevice);
        EXPECT_EQ(ErrorOf([] { DesktopCaptureDevice(); }), "No X display to capture: DISPLAY is not set.");
        // The machine may have cameras, so the list need not be empty; it must only hold no
        // x11grab entry.
        for (const auto& device : CaptureDevices()) EXPECT_NE(Property(device.get(), u"InputFormat"), "x11grab");
    }
}

TEST(CaptureDeviceTest, TheDesktopGrabberOfADisplayThatDoesNotAnswerNamesTheDisplay) {
    TDisplayVariable variable(":4242");
    // Making the moniker succeeds and its properties can be read although the display does not
    // answer. The failure comes only from BindToObject below.
    const TIntfPtr<IMoniker> desktop = DesktopCaptureDevice();
    EXPECT_EQ(Property(desktop.get(), u"FriendlyName"), "Desktop :4242");
    EXPECT_EQ(Property(desktop.get(), u"CLSID"), GUIDToString(CLSID_CaptureSource).ToUtf8());
    EXPECT_EQ(Property(desktop.get(), u"DevicePath"), ":4242");
    EXPECT_EQ(Property(desktop.get(), u"InputFormat"), "x11grab");
    String absent;
    EXPECT_EQ(desktop->ReadProperty(u"Absent", absent), E_INVALIDARG);
    ASSERT_FALSE(CaptureDevices().empty());
    EXPECT_EQ(Property(CaptureDevices().front().get(), u"DevicePath"), ":4242");
    EXPECT_THROW(desktop->BindToObject(), ECaptureDevice);
    EXPECT_EQ(ErrorOf([&] { desktop->BindToObject(); }), "The capture device :4242 (x11grab) cannot be opened.");
}

TEST(CaptureDeviceTest, AFolderWithoutVideoDevicesHoldsNoCamera) {
    // mkdtemp writes the folder's real name over the six X, so this must be a writable array, not
    // a pointer to a literal.
    char pattern[] = "/tmp/ostrel-cameras-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    // A file of a camera's name is no device.
    std::ofstream(folder / "video0") << "not a device";
    EXPECT_TRUE(CameraCaptureDevices(folder.string()).empty());
    EXPECT_EQ(ErrorOf([&] { CameraCaptureDevice(folder.string()); }),
              "No camera found: " + folder.string() + " holds no video device (video*).");
    EXPECT_THROW(CameraCaptureDevice(folder.string()), ECaptureDevice);
    std::filesystem::remove_all(folder);
}

// Dispatches the thread's messages (the graph's events among them) until Done holds, for at most 10 s.
template <class Pred>
bool PumpUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Messages are dispatched before each check, so done sees what the event handlers have just
    // changed.
    for (PumpMessages(); !done(); PumpMessages()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(CaptureDeviceTest, TheDesktopGrabberOfADisplayThatEndsLosesItsDeviceAndItsStreamEnds) {
    // Declared before the variable, so that on leaving the test DISPLAY is put back before the
    // server object is destroyed.
    TXvfbDisplay server(320, 240);
    TDisplayVariable variable(server.Name().c_str());
    TFilterGraph host(nullptr);
    host.SetMode(gmCapture);
    std::vector<std::pair<IInterface*, bool>> lost;
    int completions = 0;
    host.OnGraphDeviceLost = [&](TObject*, IInterface* device, bool removed) { lost.emplace_back(device, removed); };
    host.OnGraphComplete = [&](TObject*, HRESULT, IBaseFilter*) { ++completions; };
    host.SetActive(true);
    const auto renderer = MakeIntf<TRecordingRenderer>();
    ASSERT_EQ(host.Graph()->AddFilter(renderer.get(), u"Recorder"), S_OK);
    TIntfPtr<IBaseFilter> source;
    ASSERT_EQ(host.Graph()->AddSourceFilterForMoniker(DesktopCaptureDevice().get(), u"Desktop", source), S_OK);
    TIntfPtr<ICaptureGraphBuilder2> builder;
    ASSERT_TRUE(Supports(&host, builder));
    ASSERT_EQ(builder->RenderStream(&MEDIATYPE_Video, source.get()), S_OK);
    ASSERT_TRUE(host.Play());
    // Two recorded pictures show that the grabber is streaming before its display is taken away.
    ASSERT_TRUE(PumpUntil([&] { return renderer->Records().size() >= 2; })) << "pictures of the display";

    server.End();
    // Both events are waited for together, so the test does not depend on which is dispatched
    // first.
    ASSERT_TRUE(PumpUntil([&] { return !lost.empty() && completions > 0; }))
        << lost.size() << " device losses, " << completions << " completions";
    // Exactly one loss is expected, reported with removed set. The device is compared by address,
    // hence the cast to the interface type the handler receives.
    const std::vector<std::pair<IInterface*, bool>> expected{{static_cast<IInterface*>(source.get()), true}};
    EXPECT_EQ(lost, expected);
    EXPECT_TRUE(renderer->ended_);
    EXPECT_TRUE(host.Stop());
    EXPECT_EQ(host.GraphState(), gsStopped);
    host.SetActive(false);
}

} // namespace
