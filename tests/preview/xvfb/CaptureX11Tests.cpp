// The capture graph on a real X server: the graph host in capture mode
// builds a graph from the display's desktop grabber, and the pictures it
// delivers are of the screen's size and show a window painted red where the
// window stands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QCursor>

#include "RecordingRenderer.h"
#include "XcbScreen.h"
#include "platform/media/GraphUtil.h"
#include "platform/media/MediaTypeRecords.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "preview/CaptureDevices.h"
#include "preview/CaptureSource.h"
#include "preview/FilterGraph.h"

namespace {

struct TYuv {
    int y, u, v;
};

// The colour at (X, Y) of a packed YV12 picture (Y, then V, then U, rows as wide as the planes).
TYuv Yv12At(const std::vector<uint8_t>& picture, int width, int height, int x, int y) {
    const size_t luma = size_t(width) * height;
    const size_t chroma = size_t(y / 2) * (width / 2) + x / 2;
    const size_t quarter = luma / 4;
    return {picture[size_t(y) * width + x], picture[luma + quarter + chroma], picture[luma + chroma]};
}

class CaptureX11Test : public testing::Test {
protected:
    void TearDown() override {
        FreeApplication();
        FreeScreen();
        SettleDesktop();
    }
};

TEST_F(CaptureX11Test, TheDesktopGrabberDeliversPicturesOfTheScreenShowingAPaintedWindow) {
    TForm* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({200, 120, 520, 360});
    form->SetColor(clRed);
    form->Show();
    const TPoint middle = form->ClientToScreen({160, 120});
    ASSERT_TRUE(SettleUntil([&] { return GrabScreen().pixel(middle.X, middle.Y) == qRgb(255, 0, 0); }));
    const QSize screen = GrabScreen().size();
    // The grabber draws the pointer: it stays in the corner, away from the places looked at.
    QCursor::setPos(screen.width() - 1, screen.height() - 1);

    TFilterGraph host(nullptr);
    host.SetMode(gmCapture);
    std::vector<std::string> selected;
    host.OnSelectedFilter = [&](TObject*, IMoniker*, const String& name, const TGUID& classId) {
        selected.push_back(name.ToUtf8());
        EXPECT_EQ(classId, CLSID_CaptureSource);
        return true;
    };
    host.SetActive(true);
    const auto renderer = MakeIntf<TRecordingRenderer>();
    ASSERT_EQ(host.Graph()->AddFilter(renderer.get(), u"Recorder"), S_OK);
    TIntfPtr<IBaseFilter> source;
    ASSERT_EQ(host.Graph()->AddSourceFilterForMoniker(DesktopCaptureDevice().get(), u"Desktop", source), S_OK);
    EXPECT_EQ(selected, (std::vector<std::string>{"Desktop " + std::string(getenv("DISPLAY"))}));
    TIntfPtr<ICaptureGraphBuilder2> builder;
    ASSERT_TRUE(Supports(&host, builder));
    ASSERT_EQ(builder->RenderStream(&MEDIATYPE_Video, source.get()), S_OK);

    TMediaType type;
    ASSERT_EQ(renderer->InputPin()->ConnectionMediaType(&type.get()), S_OK);
    ASSERT_EQ(type->subtype, MEDIASUBTYPE_YV12);
    const BITMAPINFOHEADER& header = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader;
    EXPECT_EQ(header.biWidth, screen.width());
    EXPECT_EQ(std::abs(header.biHeight), screen.height());

    EXPECT_TRUE(host.Play());
    ASSERT_TRUE(SettleUntil([&] { return renderer->Records().size() >= 3; }));
    host.SetActive(false);

    const std::vector<TRecordingRenderer::TRecord> records = renderer->Records();
    const std::vector<uint8_t>& picture = records.back().bytes;
    ASSERT_EQ(picture.size(), size_t(screen.width()) * screen.height() * 3 / 2);
    // Red in the limited range of BT.601: Y 81, U 90, V 240.
    const TYuv red = Yv12At(picture, screen.width(), screen.height(), middle.X, middle.Y);
    EXPECT_NEAR(red.y, 81, 4);
    EXPECT_NEAR(red.u, 90, 4);
    EXPECT_NEAR(red.v, 240, 4);
    const TYuv outside = Yv12At(picture, screen.width(), screen.height(), 40, screen.height() - 40);
    EXPECT_GT(std::abs(outside.v - red.v), 40) << "away from the window the screen is not red";
}

} // namespace
