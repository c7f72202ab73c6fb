/*
 * Builds a form of ordinary controls, shows it, and only then lays skinning over the live windows.
 * The constructor does both halves in that order, because the wrappers attach to window handles.
 * What it made is kept in TControls, where Release finds the wrappers and the adapter to take off
 * again. The destructor calls Release as well, so the skin data in TControls outlives the wrappers
 * that were given it.
 */
#include "SkinningBarsForm.h"

#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FrameAdapter.h"
#include "skinning/wrappers/PanelWnd.h"
#include "skinning/wrappers/StatusBarWnd.h"
#include "skinning/wrappers/ToolBarVCLWnd.h"

namespace {

constexpr int kMargin = 20;

// A 16 x 16 image: a coloured square with a white diagonal on the key colour.
void PaintImage(TBitmap& image, TColor colour) {
    // The square spans pixels 2 to 13, since the right and bottom edges of a rectangle are
    // exclusive. That leaves a rim two pixels wide in the key colour, and the diagonal from 3 to
    // 12 stays inside the square.
    image.SetPixelFormat(pf24bit);
    image.SetSize(16, 16);
    image.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    image.Canvas()->FillRect(TRect{0, 0, 16, 16});
    image.Canvas()->Brush()->SetColor(colour);
    image.Canvas()->FillRect(TRect{2, 2, 14, 14});
    for (int i = 3; i < 13; ++i) image.Canvas()->SetPixel(i, i, TColor(0xFFFFFF));
}

// The owner governs the panel's lifetime, while the parent decides where it shows; r is in the
// parent's coordinates. Its right and bottom are edges, not sizes: {20, 130, 400, 220} gives a
// panel 380 wide and 90 high.
TPanel* Panel(TComponent* owner, TWinControl* parent, const char16_t* caption, TBevelCut outer, TBevelCut inner,
              const TRect& r) {
    auto* panel = new TPanel(owner);
    panel->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    panel->SetCaption(caption);
    panel->SetBevelOuter(outer);
    panel->SetBevelInner(inner);
    panel->SetParent(parent);
    return panel;
}

} // namespace

struct TSkinningBarsForm::TControls {
    TToolBar* ToolBar = nullptr;
    std::vector<TStatusBar*> StatusBars;
    std::vector<TPanel*> Panels;
    TFrame* Frame = nullptr;
    TsFrameAdapter* Adapter = nullptr;
    // Held through unique_ptr so that each object keeps its address when the vector grows; the
    // wrappers were handed those addresses.
    std::vector<std::unique_ptr<TsCommonData>> Data;
    std::vector<TacMainWnd*> Wrappers;

    // The skin data of Control, owned here.
    TsCommonData* DataOf(TControl* control, TsSkinManager* manager) {
        Data.push_back(std::make_unique<TsCommonData>(control, true));
        Data.back()->SetSkinManager(manager);
        return Data.back().get();
    }
};

TSkinningBarsForm::TSkinningBarsForm(TsSkinManager* manager) : controls_(std::make_unique<TControls>()) {
    form_ = Application().CreateForm<TForm>();
    form_->BeginLoading();
    form_->SetCaption(u"窗口皮肤：工具栏、状态栏、面板与框架");
    form_->SetBounds(10, 10, 1000, 600);

    // The toolbar: captions under the images; a checked button, a drop-down
    // button with its menu and a disabled button.
    auto* images = new TImageList(form_);
    images->SetSize(16, 16);
    const TColor colours[] = {0x2060D0, 0x30A040, 0xC04080, 0x3090C0, 0x6040C0};
    for (const TColor colour : colours) {
        TBitmap image;
        PaintImage(image, colour);
        // The mask colour must equal the one PaintImage fills with, or the rim would show as a
        // solid border. Images get indexes in the order of the colours, 0 to 4.
        images->AddMasked(&image, TColor(0xFF00FF));
    }
    auto* toolBar = new TToolBar(form_);
    toolBar->SetAlign(alTop);
    toolBar->SetHeight(46);
    toolBar->SetButtonWidth(64);
    toolBar->SetButtonHeight(40);
    toolBar->SetImages(images);
    toolBar->SetShowCaptions(true);
    toolBar->SetParent(form_);
    auto* formats = new TPopupMenu(form_);
    const struct {
        const char16_t* caption;
        TToolButtonStyle style;
        bool down, enabled;
    } buttons[] = {{u"添加", tbsButton, false, true},   {u"开始", tbsButton, false, true},
                   {u"", tbsSeparator, false, true},     {u"暂停", tbsCheck, true, true},
                   {u"格式", tbsDropDown, false, true}, {u"删除", tbsButton, false, false}};
    int image = 0;
    // Buttons go in from the right end, as a streamed toolbar places them.
    for (const auto& b : buttons) {
        auto* button = new TToolButton(form_);
        // The count is read before this button joins the toolbar, so the first one gets 0. The
        // step of 70 is wider than a button's 64, which puts every later button to the right of
        // those already there.
        button->SetLeft(toolBar->ButtonCount() * 70);
        button->SetParent(toolBar);
        button->SetStyle(b.style);
        // Skipping here also leaves the image counter alone, so the five real buttons use up
        // images 0 to 4 with no gap for the separator.
        if (b.style == tbsSeparator) continue;
        button->SetCaption(b.caption);
        button->SetImageIndex(image++);
        button->SetDown(b.down);
        button->SetEnabled(b.enabled);
        if (b.style == tbsDropDown) button->SetDropdownMenu(formats);
    }
    controls_->ToolBar = toolBar;

    // Two status bars at the bottom: panels, the second of a text too long
    // for it; below them one in simple mode.
    auto* simple = new TStatusBar(form_);
    simple->SetAlign(alBottom);
    simple->SetSimplePanel(true);
    simple->SetSimpleText(u"简单模式：一个面板占满整个状态栏");
    simple->SetParent(form_);
    auto* status = new TStatusBar(form_);
    status->SetAlign(alBottom);
    const struct {
        const char16_t* text;
        int width;
        TAlignment alignment;
    } panels[] = {{u"就绪", 120, taLeftJustify},
                  {u"正在转换 假期 视频 第一集.mp4 到 手机 竖屏 格式", 220, taLeftJustify},
                  {u"3 个任务", 120, taCenter},
                  {u"剩余 00:12:30", 200, taRightJustify}};
    for (const auto& p : panels) {
        TStatusPanel* panel = status->Panels()->Add();
        panel->SetText(p.text);
        panel->SetWidth(p.width);
        panel->SetAlignment(p.alignment);
    }
    status->SetParent(form_);
    controls_->StatusBars = {status, simple};

    // A lowered panel with a raised one on it.
    TPanel* lowered = Panel(form_, form_, u"低陷面板", bvLowered, bvLowered, TRect{kMargin, 90, kMargin + 420, 330});
    // Placed in the lowered panel's coordinates: that panel is 420 by 240, so 20 to 400 leaves a
    // margin of 20 on both sides.
    TPanel* raised = Panel(form_, lowered, u"凸起面板", bvRaised, bvNone, TRect{20, 130, 400, 220});

    // A frame with a label and a panel.
    auto* frame = new TFrame(form_);
    // The lowered panel ends at 440, so a gap of 40 remains; both end at 330 from the top.
    frame->SetBounds(480, 90, 460, 240);
    frame->SetParent(form_);
    auto* label = new TLabel(form_);
    label->SetCaption(u"框架里的标签");
    label->SetBounds(16, 16, 200, 20);
    label->SetParent(frame);
    TPanel* framed = Panel(form_, frame, u"框架里的面板", bvRaised, bvLowered, TRect{16, 60, 420, 200});
    controls_->Panels = {lowered, raised, framed};
    controls_->Frame = frame;

    form_->EndLoading();
    form_->Show();

    // The frame first: its panel asks it for the background.
    TControls& c = *controls_;
    c.Adapter = new TsFrameAdapter(frame);
    c.Adapter->SkinData()->SetSkinManager(manager);
    c.Wrappers.push_back(new TacToolBarVCLWnd(toolBar->Handle(), c.DataOf(toolBar, manager), manager));
    for (TStatusBar* bar : c.StatusBars)
        c.Wrappers.push_back(new TacStatusBarWnd(bar->Handle(), c.DataOf(bar, manager), manager));
    // The lowered panel comes before the raised one it holds, so a parent is wrapped ahead of its
    // child.
    for (TPanel* panel : c.Panels) c.Wrappers.push_back(new TacPanelWnd(panel->Handle(), c.DataOf(panel, manager), manager));
    // The controls were already shown in their own look, so frames, backgrounds and all child
    // windows are invalidated to be drawn again through the wrappers.
    RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

TSkinningBarsForm::~TSkinningBarsForm() { Release(); }

// Undoes the skinning in the reverse of the constructor's order: wrappers first, then the adapter
// that the framed panel's wrapper relies on. Emptying the list and nulling the adapter make a
// second call do nothing, which matters because the destructor calls this again after an explicit
// Release. The form itself stays, and the skin data lives on until controls_ is destroyed.
void TSkinningBarsForm::Release() {
    for (TacMainWnd*& wrapper : controls_->Wrappers) DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
    controls_->Wrappers.clear();
    delete controls_->Adapter;
    controls_->Adapter = nullptr;
}
