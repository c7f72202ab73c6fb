// The extended label and graphic button on the real desktop, for looking at:
// labels plain, shadowed, framed with chamfered corners, turned by an angle,
// word-wrapped Chinese text hovered with an underlined navy font, and a row
// of toggle buttons (one down) beside a button with a drop arrow. Once the
// form shows, the screen is saved as PNG and the program ends. Run by
// scripts/screenshot.sh under Xvfb.

#include "DemoDesktop.h"
#include "controls/XcButton.h"
#include "controls/XcLabel.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Pen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiUnits.h"

namespace {

TForm* form = nullptr;

// A face for the graphic button: raised, or sunken while pressed or down.
class TDemoFaceButton : public TXcCustomGraphicButton {
public:
    using TXcCustomGraphicButton::TXcCustomGraphicButton;

protected:
    void PaintFrame(TCanvas* canvas) override {
        const TRect r = ClientRect();
        const bool sunk = Pressed() || Down();
        canvas->Brush()->SetColor(sunk ? TColor(0xF0E0D0) : clBtnFace);
        canvas->Pen()->SetColor(sunk ? clBtnShadow : clBtnHighlight);
        canvas->Rectangle(r);
        canvas->Pen()->SetColor(sunk ? clBtnHighlight : clBtnShadow);
        canvas->MoveTo(r.Right - 1, r.Top);
        canvas->LineTo(r.Right - 1, r.Bottom - 1);
        canvas->LineTo(r.Left - 1, r.Bottom - 1);
        canvas->SetFont(Font());
        canvas->Brush()->SetStyle(bsClear);
        const TSize text = canvas->TextExtent(Caption());
        canvas->TextOut((r.Width() - text.cx) / 2, (r.Height() - text.cy) / 2, Caption());
    }
};

template <class T>
T* Place(int left, int top, int width, int height) {
    auto* control = new T(form);
    control->SetBounds(left, top, width, height);
    control->SetParent(form);
    return control;
}

TXcLabel* PlaceLabel(int left, int top, const String& caption) {
    auto* label = Place<TXcLabel>(left, top, 65, 17);
    label->Font()->SetHeight(-16);
    label->SetCaption(caption);
    return label;
}

QString outputPath;
int exitCode = 1;

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!InstallDemoDesktop(argc, argv, outputPath)) return 2;
    RegisterUiUnits();
    InitializeUnits();

    form = Application().CreateForm<TForm>();
    form->BeginLoading();
    form->SetCaption(u"标签与图形按钮");
    form->SetBounds(60, 40, 600, 420);
    form->SetColor(clWhite);

    PlaceLabel(20, 20, u"普通标签：转换完成");

    auto* shadowed = PlaceLabel(20, 52, u"带阴影的标签");
    shadowed->SetShadowSize(2);
    shadowed->SetShadowColor(clSilver);
    shadowed->Font()->SetColor(clNavy);

    auto* framed = PlaceLabel(20, 90, u"圆角边框");
    framed->SetAutoSize(false);
    framed->SetBounds(20, 90, 160, 30);
    framed->SetColor(TColor(0xE0F8FF));
    framed->SetFrameColor(clTeal);
    framed->SetRoundedFrame(6);
    framed->SetAlignment(taCenter);
    framed->SetLayout(tlCenter);

    auto* disabled = PlaceLabel(20, 134, u"已禁用的标签");
    disabled->SetEnabled(false);

    auto* down = PlaceLabel(220, 20, u"向下旋转");
    down->SetAngle(-90);
    auto* slanted = PlaceLabel(260, 20, u"斜向 45°");
    slanted->SetAngle(45);
    slanted->Font()->SetColor(clMaroon);

    auto* message = PlaceLabel(20, 180, u"");
    message->SetAutoSize(false);
    message->SetBounds(20, 180, 250, 60);
    message->SetWordWrap(true);
    message->SetTransparent(true);
    message->SetHotTrack(true);
    message->SetHotTrackFontOptions({hoFollowFont});
    message->HotTrackFont()->SetColor(clNavy);
    message->HotTrackFont()->SetStyle({fsUnderline});
    message->SetCursor(crHandPoint);
    message->SetCaption(u"“我的视频.mp4”已经转换完成，输出文件保存在您选择的文件夹中，单击这里打开。");

    const char16_t* modes[] = {u"列表", u"图标", u"详细"};
    for (int i = 0; i < 3; ++i) {
        auto* button = Place<TDemoFaceButton>(20 + i * 70, 280, 64, 28);
        button->SetCaption(modes[i]);
        button->SetGroupIndex(1);
        if (i == 1) button->SetDown(true);
    }
    auto* menuButton = Place<TDemoFaceButton>(240, 280, 90, 28);
    menuButton->SetCaption(u"更多");
    menuButton->SetDropDownMenu(new TPopupMenu(form));
    menuButton->SetShowDropArrow(true);
    form->EndLoading();
    form->Show();

    // The pointer over the message shows its hover font; then the screen is saved.
    TTimer grab(nullptr);
    grab.SetInterval(800);
    int tick = 0;
    grab.SetOnTimer([&](TObject*) {
        if (tick++ == 0) {
            Mouse().SetCursorPos(message->ClientToScreen({40, 10}));
            return;
        }
        grab.SetEnabled(false);
        exitCode = SaveScreen(outputPath) ? 0 : 1;
        Application().Terminate();
    });
    Application().Run();
    FinalizeUnits();
    UninstallQtDesktop();
    return exitCode;
}
