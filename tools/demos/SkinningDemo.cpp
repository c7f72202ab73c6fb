// The window skinning on the real desktop, for looking at: the skinning
// skin (tests/skinning/SkinningTestSkin) written into a temporary folder and
// loaded by a skin manager, the window skinning's units started as the
// program starts them, and a form with
//   - a raw "EDIT" window and a TEdit, each taken over by an edit wrapper
//     (TacEditWnd) that paints the "EDIT" section's border; the TEdit has
//     the focus, so its border is the section's hot one;
//   - a raw "LISTBOX" of thirty items with its skinned vertical bar;
//   - a multi-line "EDIT" with WS_EX_LEFTSCROLLBAR: its skinned bar on the left;
//   - a multi-line "EDIT" with both bars filling the form's bottom right
//     corner, scrolled half way both ways: tracks split at the thumbs, and the
//     skin's size grip in the corner between the bars;
//   - a box painted with the "GRADIENT" section that answers its children's
//     background queries with its image, and three panels on it whose
//     backgrounds come from that query: "PANEL_LOW" (its key-coloured corners
//     show the gradient), "HALF" (half the gradient through) and "TRANSPARENT"
//     (all of it);
//   - a row of push buttons (TacBtnWnd): normal, default, disabled, hot
//     (under the pointer) and pressed;
//   - a group box (TacGroupBoxWnd) with check boxes and radio buttons
//     (TacCheckBoxWnd) checked, unchecked and grayed;
//   - a vertical up-down of odd height and a horizontal one (TacSpinWnd);
//   - a common toolbar (TacToolBarWnd): images, a divider, a whole-drop-down
//     arrow, a disabled button and a text in two lines.
// Once the form shows, the screen is saved as PNG. The desktop under Xvfb
// does not compose windows, so layered windows are missing and no glow is
// shown there; the glow of the focused TEdit is then shown with the layered
// entries put in place and written as our window system composes the desktop
// (<output>-glow.png). Then the wrappers are released, the form is hidden and
// a second one shows tab controls, a page control, track bars, scroll-bar
// controls and speed buttons, skinned (<output>-tabs.png; SkinningTabsForm.h),
// and then a third one a list view, a tree view and combo boxes, one dropped
// down (<output>-lists.png; SkinningListsForm.h), then with a tree item's
// label being edited (<output>-lists-edit.png), then a fourth one a
// toolbar, status bars, panels and a frame (<output>-bars.png; SkinningBarsForm.h),
// and last a fifth one with a main menu whose whole frame a form skin
// provider draws: border, caption band with title icon, caption and added
// title, menu band, size grip and the corners cut out of the window region,
// holding one control of each kind its control adapter wraps
// (<output>-form.png; SkinningFrameForm.h). Over it a popup menu and the
// form's system menu open skinned (<output>-popup.png, <output>-sysmenu.png;
// SkinningMenus.h), and last the standard
// dialogs come up one after the other, skinned by the manager's dialog hook:
// the message box, the folder dialog and the file dialog (<output>-msgbox.png,
// <output>-folder.png, <output>-file.png; SkinningDialogs.h), then a form
// whose caption carries a title bar of buttons, a menu button, tabs and a
// label (<output>-titlebar.png; SkinningTitleBar.h), and at the end the same
// form with the skin's extended border and shadow, drawn by its layered
// border window, as our window system composes the desktop
// (<output>-border.png; SkinningBorder.h).
// Run by scripts/screenshot.sh under Xvfb.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "SkinningBarsForm.h"
#include "SkinningBorder.h"
#include "SkinningDemoSkin.h"
#include "SkinningTitleBar.h"
#include "SkinningDialogs.h"
#include "SkinningFrameForm.h"
#include "SkinningListsForm.h"
#include "SkinningMenus.h"
#include "SkinningTabsForm.h"
#include "SkinningTestSkin.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/rtl/SystemModules.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/Glow.h"
#include "skinning/startup/SkinningUnits.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skinning/wrappers/CheckBoxWnd.h"
#include "skinning/wrappers/CommonCtrlWnd.h"
#include "skinning/wrappers/EditWnd.h"
#include "skins/SkinGraphicsValues.h"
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
constexpr int kButtonsTop = kBoxTop + kBoxHeight + 15, kButtonWidth = 105, kButtonHeight = 30;
constexpr int kGroupTop = kButtonsTop + kButtonHeight + 10, kGroupWidth = 330, kGroupHeight = 110;
constexpr int kToolBarTop = kGroupTop + kGroupHeight + 10, kToolImageSide = 16;

TsSkinManager* manager = nullptr;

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

// A raw child window of the form with a client edge.
HWND RawChild(HWND parent, const char16_t* cls, const char16_t* text, DWORD style, DWORD exStyle, const TRect& r) {
    return CreateWindowExW(WS_EX_CLIENTEDGE | exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.Left, r.Top,
                           r.Width(), r.Height(), parent, nullptr, nullptr, nullptr);
}

// Lines of text, each long enough to scroll sideways.
std::u16string NumberedLines(const char16_t* what, int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        text += what + std::u16string(number.begin(), number.end()) +
                u" 行：一段足够长的文字，让横向滚动条也有事可做 — a line long enough to scroll\r\n";
    }
    return text;
}

// Scrolls the window's bar of that type line by line to the middle of its range.
void ScrollHalfWay(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window, bar, &info)) return;
    const int middle = info.nMin + (info.nMax - info.nMin - std::max(int(info.nPage), 1) + 1) / 2;
    for (int step = 0; step < 10000 && GetScrollPos(window, bar) < middle; ++step)
        SendMessageW(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, SB_LINEDOWN, 0);
}

// Layered windows as a composing desktop offers them: the window system's
// UpdateLayeredWindow whatever the presenter shows.
void OfferLayeredWindows() {
    UpdateLayeredWindowEntry =
        reinterpret_cast<TUpdateLayeredWindowProc>(RegisteredSystemEntry(u"user32", "UpdateLayeredWindow").Address);
    LayeredWindowsSupported = UpdateLayeredWindowEntry != nullptr;
}

// Three coloured squares for the toolbar's images.
HIMAGELIST ToolImages() {
    const HIMAGELIST images = ImageList_Create(kToolImageSide, kToolImageSide, ILC_COLOR24, 0, 3);
    for (const TColor colour : {TColor(0x2060D0), TColor(0x30A040), TColor(0xC04080)}) {
        TBitmap square;
        square.SetPixelFormat(pf24bit);
        square.SetSize(kToolImageSide, kToolImageSide);
        square.Canvas()->Brush()->SetColor(colour);
        square.Canvas()->FillRect(TRect{0, 0, kToolImageSide, kToolImageSide});
        ImageList_Add(images, square.Handle(), nullptr);  // the list keeps a copy
    }
    return images;
}

TBBUTTON ToolButton(int id, int image, const char16_t* text, BYTE style = BTNS_BUTTON, BYTE state = TBSTATE_ENABLED) {
    TBBUTTON button{};
    button.iBitmap = image;
    button.idCommand = id;
    button.fsState = state;
    button.fsStyle = style;
    button.iString = text ? reinterpret_cast<INT_PTR>(text) : -1;
    return button;
}

QString outputPath;

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    skinningtest::StartSkinningUnits();

    auto skins = std::make_unique<TsSkinManager>(nullptr);
    manager = skins.get();
    // The forms below are skinned by the providers they are given; the
    // standard dialogs at the end by the manager's dialog hook.
    const std::filesystem::path folder = LoadSkinningDemoSkin(*manager, "skinning");
    std::printf("layered windows %s\n", LayeredWindowsSupported ? "shown" : "missing");

    TForm* form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetCaption(u"窗口皮肤：编辑框、列表框、滚动条、按钮、复选框、微调与工具栏");
    form->SetBounds(10, 10, 1000, 600);
    auto* edit = new TEdit(form);
    edit->SetBounds(kMargin, kMargin + 50, kEditWidth, kEditHeight);
    edit->SetText(u"外包的 TEdit（有焦点：热边框）");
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
        panel->SetBounds(kMargin / 2 + i * (kPanelWidth + kMargin / 2), 35, kPanelWidth, kPanelHeight);
        panel->SetParent(box);
    }
    form->EndLoading();
    form->Show();

    const HWND parent = form->Handle();
    RECT client{};
    GetClientRect(parent, &client);
    const int right = 2 * kMargin + 3 * kPanelWidth + 2 * kMargin;
    const HWND raw = RawChild(parent, u"EDIT", u"外包的原始 EDIT 窗口", ES_AUTOHSCROLL, 0,
                              TRect{kMargin, kMargin, kMargin + kEditWidth, kMargin + kEditHeight});
    const HWND list = RawChild(parent, u"LISTBOX", u"", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0,
                               TRect{2 * kMargin + kEditWidth, kMargin, right - kMargin, kBoxTop - kMargin});
    for (int i = 1; i <= 30; ++i) {
        const std::string number = std::to_string(i);
        const std::u16string item = u"列表项 " + std::u16string(number.begin(), number.end());
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(item.c_str()));
    }
    const HWND leftBar = RawChild(parent, u"EDIT", NumberedLines(u"左侧滚动条 第 ", 20).c_str(),
                                  ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_LEFTSCROLLBAR,
                                  TRect{right, kMargin, int(client.right) - kMargin, kBoxTop - kMargin});
    const HWND memo = RawChild(parent, u"EDIT", NumberedLines(u"第 ", 60).c_str(),
                               ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, 0,
                               TRect{right, kBoxTop, int(client.right), int(client.bottom)});

    // Buttons, boxes, up-downs and a toolbar below the gradient box.
    const auto control = [&](const char16_t* cls, const char16_t* text, DWORD style, const TRect& r) {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.Left, r.Top, r.Width(), r.Height(),
                               parent, nullptr, nullptr, nullptr);
    };
    const struct {
        const char16_t* caption;
        DWORD style;
    } buttonKinds[] = {{u"普通按钮", BS_PUSHBUTTON}, {u"默认按钮", BS_DEFPUSHBUTTON}, {u"禁用按钮", WS_DISABLED},
                       {u"热按钮", BS_PUSHBUTTON}, {u"按下按钮", BS_PUSHBUTTON}};
    std::vector<HWND> buttons;
    for (int i = 0; i < 5; ++i) {
        const int left = kMargin + i * (kButtonWidth + 10);
        buttons.push_back(control(u"BUTTON", buttonKinds[i].caption, buttonKinds[i].style,
                                  TRect{left, kButtonsTop, left + kButtonWidth, kButtonsTop + kButtonHeight}));
    }
    const HWND group = control(u"BUTTON", u"选项", BS_GROUPBOX | WS_CLIPSIBLINGS,
                               TRect{kMargin, kGroupTop, kMargin + kGroupWidth, kGroupTop + kGroupHeight});
    const struct {
        const char16_t* caption;
        DWORD style;
        WPARAM check;
    } boxKinds[] = {{u"已选中", BS_AUTOCHECKBOX, BST_CHECKED},          {u"未选中", BS_AUTOCHECKBOX, BST_UNCHECKED},
                    {u"不确定", BS_AUTO3STATE, BST_INDETERMINATE},      {u"单选：已选", BS_AUTORADIOBUTTON, BST_CHECKED},
                    {u"单选：未选", BS_AUTORADIOBUTTON, BST_UNCHECKED}, {u"单选：不确定", BS_RADIOBUTTON, BST_INDETERMINATE}};
    std::vector<HWND> boxes;
    for (int i = 0; i < 6; ++i) {
        const int left = kMargin + 12 + (i / 3) * 160, top = kGroupTop + 24 + (i % 3) * 26;
        boxes.push_back(control(u"BUTTON", boxKinds[i].caption, boxKinds[i].style, TRect{left, top, left + 150, top + 22}));
        SendMessageW(boxes.back(), BM_SETCHECK, boxKinds[i].check, 0);
    }
    const int spinLeft = kMargin + kGroupWidth + 15;
    const HWND upDown = control(u"msctls_updown32", u"", 0, TRect{spinLeft, kGroupTop + 10, spinLeft + 20, kGroupTop + 51});
    const HWND sideways =
        control(u"msctls_updown32", u"", UDS_HORZ, TRect{spinLeft + 35, kGroupTop + 20, spinLeft + 79, kGroupTop + 40});
    const HWND toolBar = control(u"ToolbarWindow32", u"", CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | TBSTYLE_FLAT,
                                 TRect{kMargin, kToolBarTop, right - kMargin, kToolBarTop + 46});
    const HIMAGELIST toolImages = ToolImages();
    SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kToolImageSide, kToolImageSide));
    SendMessageW(toolBar, TB_SETIMAGELIST, 0, LPARAM(toolImages));
    SendMessageW(toolBar, TB_SETBUTTONSIZE, 0, MAKELPARAM(88, 44));
    std::vector<TBBUTTON> tools = {ToolButton(1, 0, u"打开"),
                                   ToolButton(0, 8, nullptr, BTNS_SEP),
                                   ToolButton(2, 1, u"保存"),
                                   ToolButton(3, 2, u"导出", BTNS_WHOLEDROPDOWN),
                                   ToolButton(4, I_IMAGENONE, u"禁用的按钮", BTNS_BUTTON, 0),
                                   ToolButton(5, I_IMAGENONE, u"两行 的 按钮 文字 很长")};
    SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolBar, TB_ADDBUTTONSW, tools.size(), LPARAM(tools.data()));

    // The TEdit's skin data is its own, shared with its wrapper.
    TsCommonData editData(edit, true);
    editData.SetSkinSection(u"EDIT");
    std::vector<TacMainWnd*> wrappers{new TacEditWnd(raw, nullptr, manager, u"EDIT"),
                                      new TacEditWnd(edit->Handle(), &editData, manager, u"EDIT"),
                                      new TacEditWnd(list, nullptr, manager, u"EDIT"),
                                      new TacEditWnd(leftBar, nullptr, manager, u"EDIT"),
                                      new TacEditWnd(memo, nullptr, manager, u"EDIT")};
    auto* memoWrapper = static_cast<TacScrollWnd*>(wrappers.back());
    for (const HWND button : buttons) wrappers.push_back(new TacBtnWnd(button, nullptr, manager));
    wrappers.push_back(new TacGroupBoxWnd(group, nullptr, manager));
    for (const HWND box : boxes) wrappers.push_back(new TacCheckBoxWnd(box, nullptr, manager));
    wrappers.push_back(new TacSpinWnd(upDown, nullptr, manager, u"SPEEDBUTTON_SMALL"));
    wrappers.push_back(new TacSpinWnd(sideways, nullptr, manager, u"UPDOWNBTN"));
    wrappers.push_back(new TacToolBarWnd(toolBar, nullptr, manager, u"BAR"));
    ScrollHalfWay(memo, SB_VERT);
    ScrollHalfWay(memo, SB_HORZ);
    RefreshScrollBars(memoWrapper, true);
    SendMessageW(list, LB_SETTOPINDEX, 10, 0);
    edit->SetFocus();
    for (TacMainWnd* wrapper : wrappers) {
        // The focus may have come before the wrapper did.
        wrapper->SkinData->SetFocused(GetFocus() == wrapper->CtrlHandle);
        wrapper->SkinData->BGChanged = true;
        RedrawWindow(wrapper->CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    }
    // The fifth button held down.
    SendMessageW(buttons[4], BM_SETSTATE, TRUE, 0);
    std::printf("edits, a list box, a left bar and a memo scrolled half way wrapped; three panels over a gradient box\n");
    std::printf("buttons, a group box, check boxes and radios, two up-downs and a toolbar wrapped\n");

    // First the screen; then the glow, and what our window system composes;
    // then the wrappers are taken off before the windows go.
    int result = 0, step = 0, glow = -1;
    std::unique_ptr<TSkinningTabsForm> tabs;
    std::unique_ptr<TSkinningListsForm> lists;
    std::unique_ptr<TSkinningBarsForm> bars;
    std::unique_ptr<TSkinningFrameForm> frame;
    std::unique_ptr<TTitleBarForm> titleBar;
    TTimer grab(nullptr);
    grab.SetInterval(800);
    grab.SetOnTimer([&](TObject*) {
        if (step == 0) {
            // The fourth button under the pointer, once the form has settled
            // where the desktop's pointer is.
            ++step;
            RECT hot{};
            GetWindowRect(buttons[3], &hot);
            SetCursorPos((hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2);
            manager->SetActiveControl(buttons[3]);
            return;
        }
        if (step++ == 1) {
                    if (!SaveScreen(outputPath)) result = 1;
            OfferLayeredWindows();
            RECT r{};
            GetWindowRect(edit->Handle(), &r);
            glow = ShowGlow(TRect{r.left, r.top, r.right, r.bottom}, TRect{0, 0, r.right - r.left, r.bottom - r.top},
                            u"EDIT", manager, parent, 255, 3, u"GLOW");
            std::printf("glow around the focused TEdit %s\n", glow >= 0 ? "shown" : "not shown");
            if (glow < 0) result = 1;
            return;
        }
        if (step == 3) {
            const QString composite = DemoSiblingPath(outputPath, "-glow");
            const bool written = WriteDesktopPng(RECT{0, 0, 1024, 640}, composite);
            std::printf("%s %s\n", written ? "composed" : "could not compose", composite.toLocal8Bit().constData());
            if (!written) result = 1;
            HideGlow(glow);
            manager->SetActiveControl(nullptr);
            for (TacMainWnd*& wrapper : wrappers) DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
            SendMessageW(toolBar, TB_SETIMAGELIST, 0, 0);
            ImageList_Destroy(toolImages);
            form->Hide();
            tabs = std::make_unique<TSkinningTabsForm>(manager);
            std::printf("tab controls on four sides, a page control, track bars, scroll bars and speed buttons wrapped\n");
            return;
        }
        if (step == 4) {
            if (!SaveScreen(DemoSiblingPath(outputPath, "-tabs"))) result = 1;
            tabs->Release();
            tabs->Form()->Hide();
            lists = std::make_unique<TSkinningListsForm>(manager);
            std::printf("a report list view, a tree view and combo boxes of the three styles wrapped\n");
            return;
        }
        if (step == 5) {
            lists->DropDown();
            return;
        }
        if (step == 6) {
            if (!SaveScreen(DemoSiblingPath(outputPath, "-lists"))) result = 1;
            lists->EditTreeLabel();
            return;
        }
        if (step == 7) {
            if (!SaveScreen(DemoSiblingPath(outputPath, "-lists-edit"))) result = 1;
            lists->Release();
            lists->Form()->Hide();
            bars = std::make_unique<TSkinningBarsForm>(manager);
            std::printf("a toolbar, status bars, panels and a frame wrapped\n");
            return;
        }
        if (step == 8) {
            if (!SaveScreen(DemoSiblingPath(outputPath, "-bars"))) result = 1;
            bars->Release();
            bars->Form()->Hide();
            frame = std::make_unique<TSkinningFrameForm>(manager);
            std::printf("a form with a main menu, its frame drawn by a skin provider, with a control of each wrapped kind\n");
            return;
        }
        if (step == 9) {
            // The menus and dialogs run loops of their own, which this timer must not enter.
            grab.SetEnabled(false);
            if (!SaveScreen(DemoSiblingPath(outputPath, "-form"))) result = 1;
            if (!ShowSkinnedMenus(outputPath, manager, frame->Provider())) result = 1;
            manager->SetSkinningRules({srStdForms, srStdDialogs, srThirdParty});
            if (!ShowSkinnedDialogs(outputPath, frame->Form()->Handle(), folder / "dialogs")) result = 1;
            frame->Form()->Hide();
            titleBar = std::make_unique<TTitleBarForm>(MakeTitleBarForm());
            PointAtFirstTitleItem(*titleBar);
            std::printf("a form with a title bar of buttons, a menu button, tabs and a label in its caption\n");
            grab.SetEnabled(true);
            return;
        }
        grab.SetEnabled(false);
        if (!SaveScreen(DemoSiblingPath(outputPath, "-titlebar"))) result = 1;
        titleBar.reset();
        if (!ShowBorderForm(outputPath, manager)) result = 1;
        Application().Terminate();
    });
    Application().Run();
    titleBar.reset();
    frame.reset();
    bars.reset();
    lists.reset();
    tabs.reset();
    skins.reset();
    FinishSkinningDemo(folder);
    return result;
}
