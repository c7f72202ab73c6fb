/*
 * Builds a fixed-size modal box in code: the emblem at the left, a column of labels beside it, and
 * one button. The form owns its controls, and ShowAboutBox owns the form for as long as it is
 * shown. The version is read last, in the constructor, so an exception from reading it reaches the
 * caller before anything is shown.
 */
#include "app/mainwindow/AboutForm.h"

#include <memory>

#include "app/mainwindow/AboutEmblem.h"
#include "app/mainwindow/HomePage.h"
#include "app/program/AppVersionInfo.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr int kAboutClientWidth = 420;
constexpr int kAboutClientHeight = 250;
constexpr int kAboutMargin = 16;
constexpr int kAboutEmblemSize = 64;
constexpr int kAboutTextLeft = kAboutMargin + kAboutEmblemSize + kAboutMargin;
// The text column takes what the emblem and three margins leave: it starts at 16 + 64 + 16 = 96
// and is 420 - 96 - 16 = 308 wide.
constexpr int kAboutTextWidth = kAboutClientWidth - kAboutTextLeft - kAboutMargin;

// The link to the home page: a page in the data folder, whose address would not fit.
const char16_t* const kAboutHomePageCaption = u"Ostrel主页：帮助与说明";

const char16_t* const kAboutCredits =
    u"本程序使用以下程序库：\n"
    u"FFmpeg（LGPL 2.1 或更高版本）\n"
    u"SQLite（公有领域）\n"
    u"Qt（LGPL 3）";

// With automatic sizing off, the label keeps the height given here and wraps its text inside the
// column, so a longer caption needs a larger height from the caller.
TLabel* PlaceAboutLabel(TForm* form, const String& caption, int top, int height) {
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBounds(kAboutTextLeft, top, kAboutTextWidth, height);
    label->SetCaption(caption);
    return label;
}

} // namespace

TFormAbout::TFormAbout(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetCaption(u"About...");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(kAboutClientWidth);
    SetClientHeight(kAboutClientHeight);

    imgEmblem = new TAboutEmblem(this);
    imgEmblem->SetBounds(kAboutMargin, kAboutMargin, kAboutEmblemSize, kAboutEmblemSize);
    imgEmblem->SetParent(this);

    // This caption is a pattern until the constructor's last line fills in its %s.
    lblVersion = PlaceAboutLabel(this, u"Ostrel 视频转换器 %s", kAboutMargin, 20);
    lblVersion->Font()->SetStyle({fsBold});
    lblUrl = PlaceAboutLabel(this, kAboutHomePageCaption, kAboutMargin + 28, 18);
    lblUrl->Font()->SetColor(clBlue);
    lblUrl->Font()->SetStyle({fsUnderline});
    lblUrl->SetCursor(crHandPoint);
    lblUrl->OnClick = [](TObject*) { OpenHomePage(); };
    lblCredits = PlaceAboutLabel(this, kAboutCredits, kAboutMargin + 60, 90);

    btnOk = new TButton(this);
    btnOk->SetBounds(kAboutClientWidth - kAboutMargin - 80, kAboutClientHeight - kAboutMargin - 25, 80, 25);
    btnOk->SetParent(this);
    btnOk->SetCaption(u"OK");
    // Enter and Escape both press this button, so either key closes the box.
    btnOk->SetDefault(true);
    btnOk->SetCancel(true);
    btnOk->SetModalResult(mrOk);
    EndLoading();

    // The label's own caption serves as the format string, so it must keep one %s for the one
    // argument.
    lblVersion->SetCaption(Format(lblVersion->Caption(), {ReadFileVersion()}));
}

void ShowAboutBox() {
    const auto form = std::make_unique<TFormAbout>(nullptr);
    form->ShowModal();
}
