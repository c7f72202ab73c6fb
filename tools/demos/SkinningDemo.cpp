// The window skinning on the real desktop, for looking at: the skinning
// skin (tests/skinning/SkinningTestSkin) written into a temporary folder and
// loaded by a skin manager, and a form with
//   - a raw "EDIT" window and a TEdit, each taken over by a subclassing
//     wrapper (TacMainWnd) that renders the "EDIT" section's border image and
//     copies it onto the window's frame; the TEdit has the focus, so its
//     border shows the focused state's colour;
//   - a box painted with the "GRADIENT" section that answers its children's
//     background queries with its image, and three panels on it whose
//     backgrounds come from that query: "PANEL_LOW" (its key-coloured corners
//     show the gradient), "HALF" (half the gradient through) and "TRANSPARENT"
//     (all of it).
// Once the form shows, the screen is saved as PNG and the program ends. Run
// by scripts/screenshot.sh under Xvfb.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "DemoRun.h"
#include "SkinningTestSkin.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/MainWnd.h"
#include "skins/SkinBackgroundQueries.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace {

constexpr int kMargin = 20;
constexpr int kEditWidth = 280, kEditHeight = 30;
constexpr int kBoxTop = 150, kBoxHeight = 190;
constexpr int kPanelWidth = 180, kPanelHeight = 120;

TsSkinManager* manager = nullptr;

// A wrapper that shows what the base wrapper renders: on every frame paint
// the border image is rendered again (skin command 23) and its strips as
// wide as the window's frame are copied onto the frame; focus changes pick
// the border's focused state; everything else goes on to the window as the
// base wrapper passes it.
class TFramedWrapper final : public TacMainWnd {
public:
    using TacMainWnd::TacMainWnd;

    void acWndProc(TMessage& message) override {
        if (message.Msg == WM_NCPAINT && SkinData && SkinData->FCacheBmp) {
            SkinData->BGChanged = true;
            SendSkinCommandToWnd(CtrlHandle, SkinCmdPaintBorderCache);
            CopyFrame();
            message.Result = 0;
            return;
        }
        TacMainWnd::acWndProc(message);
        if ((message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) && SkinData) {
            SkinData->FFocused = message.Msg == WM_SETFOCUS;
            RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        }
    }

private:
    void CopyFrame() {
        RECT window{}, client{};
        GetWindowRect(CtrlHandle, &window);
        GetClientRect(CtrlHandle, &client);
        POINT origin{0, 0};
        ClientToScreen(CtrlHandle, &origin);
        const int width = window.right - window.left, height = window.bottom - window.top;
        const int left = origin.x - window.left, top = origin.y - window.top;
        const int right = width - left - client.right, bottom = height - top - client.bottom;
        TBitmap* cache = SkinData->FCacheBmp;
        if (cache->Width() < width || cache->Height() < height) return;
        const HDC dc = GetWindowDC(CtrlHandle);
        const HDC source = cache->Canvas()->Handle();
        BitBlt(dc, 0, 0, width, top, source, 0, 0, SRCCOPY);
        BitBlt(dc, 0, height - bottom, width, bottom, source, 0, height - bottom, SRCCOPY);
        BitBlt(dc, 0, top, left, height - top - bottom, source, 0, top, SRCCOPY);
        BitBlt(dc, width - right, top, right, height - top - bottom, source, width - right, top, SRCCOPY);
        ReleaseDC(CtrlHandle, dc);
    }
};

// A box painted with the "GRADIENT" section; children asking what lies under
// them (skin command 34) get its image.
class TGradientBox final : public TCustomControl {
public:
    explicit TGradientBox(TComponent* owner) : TCustomControl(owner) {
        image_.SetPixelFormat(pf32bit);
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == SkinMessage && HIWORD(m.WParam) == SkinCmdGetBackground && m.LParam) {
                Render();
                auto& info = *reinterpret_cast<TacBackgroundInfo*>(m.LParam);
                info.BgType = kBgTypeImage;
                info.Bmp = &image_;
                m.Result = 1;
                return;
            }
            WndProc(m);
        });
    }
    ~TGradientBox() override { SetWindowProc({}); }

protected:
    void Paint() override {
        Render();
        Canvas()->Draw(0, 0, &image_);
    }

private:
    void Render() {
        if (image_.Width() == Width() && image_.Height() == Height()) return;
        image_.SetSize(Width(), Height());
        const int index = manager->GetSkinIndex(u"GRADIENT");
        PaintSkinItem(index, u"GRADIENT", EmptyCacheInfo(), -1, -1, manager, &image_, TPoint{0, 0},
                      TRect{0, 0, Width(), Height()}, 0);
    }

    TBitmap image_;
};

// A panel of a section, painted over what its parent answers lies under it.
class TQueriedPanel final : public TCustomControl {
public:
    TQueriedPanel(TComponent* owner, const char16_t* section, const char16_t* caption)
        : TCustomControl(owner), section_(section), caption_(caption) {}

protected:
    void Paint() override {
        TacBackgroundInfo info;
        info.X = Left();
        info.Y = Top();
        info.R = TRect{0, 0, Width(), Height()};
        QueryControlBGInfo(info, Parent(), false);
        const TCacheInfo under = BGInfoToCacheInfo(info);
        TBitmap bmp;
        bmp.SetPixelFormat(pf32bit);
        bmp.SetSize(Width(), Height());
        if (under.Bmp)
            BitBlt(bmp.Canvas()->Handle(), 0, 0, Width(), Height(), under.Bmp->Canvas()->Handle(), under.X, under.Y,
                   SRCCOPY);
        PaintSkinItem(manager->GetSkinIndex(section_), section_, under, -1, -1, manager, &bmp, TPoint{0, 0},
                      TRect{0, 0, Width(), Height()}, 0);
        bmp.Canvas()->Brush()->SetStyle(bsClear);
        bmp.Canvas()->Font()->SetColor(0x101010);
        bmp.Canvas()->TextOut(12, 12, caption_);
        Canvas()->Draw(0, 0, &bmp);
    }

private:
    String section_, caption_;
};

QString outputPath;

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ostrel-skinning-demo-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    skintest::WriteSkinFolder(skinningtest::MakeSkinningSkin(), folder);
    auto skins = std::make_unique<TsSkinManager>(nullptr);
    manager = skins.get();
    manager->SetSkinDirectory(String::FromUtf8(folder.string()));
    manager->SetIsDefault(true);
    manager->SetSkinName(String::FromUtf8(skinningtest::kSkinningSkinName));
    std::printf("skin %s loaded: %s\n", skinningtest::kSkinningSkinName, manager->SkinData->Active ? "yes" : "no");

    TForm* form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetCaption(u"窗口皮肤：外包窗口与背景查询");
    form->SetBounds(10, 10, 3 * kPanelWidth + 4 * kMargin + 16, kBoxTop + kBoxHeight + kMargin + 40);
    auto* edit = new TEdit(form);
    edit->SetBounds(kMargin, kMargin + 60, kEditWidth, kEditHeight);
    edit->SetText(u"外包的 TEdit（有焦点）");
    edit->SetParent(form);
    auto* box = new TGradientBox(form);
    box->SetBounds(kMargin, kBoxTop, 3 * kPanelWidth + 2 * kMargin, kBoxHeight);
    box->SetParent(form);
    const struct {
        const char16_t* section;
        const char16_t* caption;
    } panels[] = {{u"PANEL_LOW", u"PANEL_LOW 边框"}, {u"HALF", u"HALF 半透明"}, {u"TRANSPARENT", u"TRANSPARENT 全透明"}};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new TQueriedPanel(box, panels[i].section, panels[i].caption);
        panel->SetBounds(kMargin / 2 + i * (kPanelWidth + kMargin / 2 * 3), 35, kPanelWidth, kPanelHeight);
        panel->SetParent(box);
    }
    form->EndLoading();
    form->Show();

    const HWND raw = CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"外包的原始 EDIT 窗口", WS_CHILD | WS_VISIBLE, kMargin,
                                     kMargin, kEditWidth, kEditHeight, form->Handle(), nullptr, nullptr, nullptr);
    std::vector<TacMainWnd*> wrappers{new TFramedWrapper(raw, nullptr, manager, u"EDIT"),
                                      new TFramedWrapper(edit->Handle(), nullptr, manager, u"EDIT")};
    edit->SetFocus();
    for (TacMainWnd* wrapper : wrappers) {
        // The focus may have come before the wrapper did.
        wrapper->SkinData->FFocused = GetFocus() == wrapper->CtrlHandle;
        RedrawWindow(wrapper->CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
    std::printf("a raw EDIT and a TEdit wrapped, three panels over a gradient box\n");

    // The screen saved, the wrappers are taken off before the windows go.
    int result = 1;
    TTimer grab(nullptr);
    grab.SetInterval(800);
    grab.SetOnTimer([&](TObject*) {
        grab.SetEnabled(false);
        result = SaveScreen(outputPath) ? 0 : 1;
        for (TacMainWnd*& wrapper : wrappers) DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
        Application().Terminate();
    });
    Application().Run();
    skins.reset();
    FinalizeUnits();
    UninstallQtDesktop();
    std::filesystem::remove_all(folder);
    return result;
}
