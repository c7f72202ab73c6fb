/*
 * Opens the four effect dialogs and works them as a user would, checking what they show, when OK
 * can be pressed and what ends up in the effect. ExecuteNew and ExecuteEdit return only once the
 * dialog is closed, so a test queues its steps beforehand and the dialog's own message loop runs
 * them in its idle time. A step finds the dialog through the screen's active form, changes
 * controls or reads them, and a later step sees the result of the update that ran in between. The
 * last step has to press OK or Cancel, as that is what ends the call and gives its return value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FilterTestFiles.h"
#include "../InputSteps.h"
#include "app/effects/LogoFilterForm.h"
#include "app/effects/StdFilterForm.h"
#include "app/effects/SubtitleFilterForm.h"
#include "app/effects/TextFilterForm.h"
#include "app/effects/VideoFilters.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcValidateEdit.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Actions.h"
#include "platform/ui/IdleSteps.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/comctrls/ColorBox.h"
#include "platform/ui/comctrls/SpinEdit.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/message/Messages.h"

namespace {

// A left click in the middle of a control, as the desktop delivers it.
void ClickFilterControl(TControl* control) {
    // DesktopClick takes screen coordinates, so the centre is worked out in the control's own
    // coordinates and then converted. Halves are cut: a control 75 wide and 25 high is clicked at
    // 37, 12.
    const TPoint p = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
    DesktopClick({p.X, p.Y});
}

// The dialog while it is up.
template <class Form>
Form& ShownDialog() {
    // The cast gives null both when no form is active and when the active form is of another
    // class, so either case ends in the throw below. The reference returned is good while the
    // dialog is up, which is why steps fetch it anew and do not keep it.
    auto* form = dynamic_cast<Form*>(Screen().ActiveForm());
    if (!form) throw std::runtime_error("the dialog is not up");
    return *form;
}

// Shared ground for the dialog tests: the user interface is started and the test files exist
// before a test body begins.
class FilterDialogs : public testing::Test {
protected:
    // Runs Execute (a dialog's ExecuteNew or ExecuteEdit) with Steps, each
    // after the one before was handled and the idle update has run.
    static bool Run(const std::function<bool()>& execute, std::vector<std::function<void()>> steps) {
        // The steps must be installed before execute is called, since that call does not come back
        // until the dialog closes. The object is a local, so it lives through the whole call and
        // is destroyed as soon as the result is known.
        const TIdleSteps idle(std::move(steps));
        return execute();
    }

    // Members are built in this order and destroyed in reverse, so the user interface units are
    // started before the files are made and outlive them.
    TStartedUiUnits units_;
    TFilterTestFiles files_;
};

// One state of a dialog's controls and whether OK may be pressed in it.
template <class Form>
struct TOkRule {
    // Put into the trace, so a failure tells which row of the table it belongs to.
    const char* name;
    // Gets the test files as an argument because their paths are known only at run time, when the
    // fixture has made its folder.
    std::function<void(Form&, const TFilterTestFiles&)> set;
    bool enabled;
};

// Opens one dialog per rule, applies the rule in a first step, reads the state of OK in a second
// and leaves by Cancel. Form has to be the dialog that Filter's ExecuteNew shows, otherwise
// ShownDialog throws.
template <class Form, class Filter>
void CheckOkRules(const std::vector<TOkRule<Form>>& rules, const TFilterTestFiles& files) {
    for (const TOkRule<Form>& rule : rules) {
        SCOPED_TRACE(rule.name);
        // A new effect for each rule, so nothing set by one row is still there for the next.
        Filter filter;
        // The lambda limits the life of the steps: they are gone before the result is checked and
        // before the next rule installs its own.
        const bool confirmed = [&] {
            const TIdleSteps idle({[&] {
                                       rule.set(ShownDialog<Form>(), files);
                                       // A change that posts nothing still passes the loop's idle work.
                                       PostMessageW(ShownDialog<Form>().Handle(), WM_NULL, 0, 0);
                                   },
                                   [&] {
                                       // Read a step after the change, because the state of OK is
                                       // brought up to date by the idle update between the two
                                       // steps.
                                       Form& form = ShownDialog<Form>();
                                       EXPECT_EQ(form.actOk->Enabled(), rule.enabled);
                                       // Cancel closes the dialog whether or not the rule expects
                                       // OK to be enabled, so ExecuteNew has to return false for
                                       // each row.
                                       ClickFilterControl(form.btnCancel);
                                   }});
            return filter.ExecuteNew();
        }();
        EXPECT_FALSE(confirmed);
    }
}

// Four tables, one for each dialog. Each has rows that lack something the effect needs and at
// least one row that is complete, so a dialog that always refused or always accepted would fail.
TEST_F(FilterDialogs, OkIsEnabledOnlyWhenTheValuesCanBeTaken) {
    // The missing logo lies in the test folder, which does exist, so it is the file alone that is
    // not there.
    CheckOkRules<TFormLogoFilter, TLogoFilter>(
        {{"no logo file", [](TFormLogoFilter&, const TFilterTestFiles&) {}, false},
         {"a missing logo file",
          [](TFormLogoFilter& f, const TFilterTestFiles& files) { f.edtLogo->SetFileName(files.folder + u"no.png"); },
          false},
         {"the logo file",
          [](TFormLogoFilter& f, const TFilterTestFiles& files) { f.edtLogo->SetFileName(files.greenLogo); }, true}},
        files_);
    // Builds the setter for a row. The inner lambda copies both strings, since it runs much later,
    // when the arguments of this call are gone.
    const auto textAndFont = [](const String& text, const String& font) {
        return [text, font](TFormTextFilter& f, const TFilterTestFiles&) {
            f.mmoText->SetText(text);
            f.edtFont->SetFileName(font);
        };
    };
    // Blanks and a line break count as no text. The last row needs the Chinese font to be
    // installed, as a font file that does not exist is refused.
    CheckOkRules<TFormTextFilter, TOverlayTextFilter>(
        {{"no text", textAndFont(u"", kChineseFontFile), false},
         {"only blanks", textAndFont(u"  \r\n ", kChineseFontFile), false},
         {"no font", textAndFont(u"视频", u""), false},
         {"a missing font", textAndFont(u"视频", u"/usr/share/fonts/none.ttf"), false},
         {"text and font", textAndFont(u"视频", kChineseFontFile), true}},
        files_);
    const auto subtitleAndFont = [](const String& subtitle, const String& font) {
        return [subtitle, font](TFormSubtitleFilter& f, const TFilterTestFiles& files) {
            // An empty name is passed on as empty; joined to the folder it would give the folder's
            // path instead of no choice at all.
            f.edtSubtitle->SetFileName(subtitle.empty() ? String() : files.folder + subtitle);
            f.edtFont->SetFileName(font);
        };
    };
    CheckOkRules<TFormSubtitleFilter, TSubtitleFilter>(
        {{"nothing", subtitleAndFont(u"", u""), false},
         {"no font", subtitleAndFont(u"gbk.srt", u""), false},
         {"a missing subtitle file", subtitleAndFont(u"none.srt", kChineseFontFile), false},
         {"both", subtitleAndFont(u"gbk.srt", kChineseFontFile), true}},
        files_);
    // Takes a pointer to member, so one helper serves several check boxes: the box is looked up in
    // the form that is open when the step runs.
    const auto ticked = [](TCheckBox* TFormStdFilter::*box) {
        return [box](TFormStdFilter& f, const TFilterTestFiles&) { (f.*box)->SetChecked(true); };
    };
    // This effect needs no file, but at least one tick. The negate box is ticked from code, which
    // works although the dialog keeps it hidden, as the defaults test below shows.
    CheckOkRules<TFormStdFilter, TVideoStdFilter>({{"nothing ticked", [](TFormStdFilter&, const TFilterTestFiles&) {}, false},
                                                   {"vertical flip", ticked(&TFormStdFilter::chkVFlip), true},
                                                   {"horizontal flip", ticked(&TFormStdFilter::chkHFlip), true},
                                                   {"negate", ticked(&TFormStdFilter::chkNegate), true},
                                                   {"rotate", ticked(&TFormStdFilter::chkRotate), true},
                                                   {"draw box with a size",
                                                    [](TFormStdFilter& f, const TFilterTestFiles&) {
                                                        // A ticked box is not enough by itself: the size a
                                                        // new dialog starts with is refused, so this row
                                                        // gives 10 x 10.
                                                        f.chkDrawBox->SetChecked(true);
                                                        f.edtWidth->SetValue(10);
                                                        f.edtHeight->SetValue(10);
                                                    },
                                                    true}},
                                                  files_);
}

// Opens each dialog on an untouched effect, reads it and cancels, all in a single step. Nothing is
// changed first, so the values seen are those the dialog starts with.
TEST_F(FilterDialogs, ANewEffectsDialogShowsItsDefaultsAndCaption) {
    TVideoStdFilter standard;
    EXPECT_FALSE(Run([&] { return standard.ExecuteNew(); },
                     {[] {
                         TFormStdFilter& form = ShownDialog<TFormStdFilter>();
                         EXPECT_EQ(form.Caption(), u"常规特效");
                         // The starting value 2 does not mean two degrees: the conversion tests
                         // expect a quarter turn counter-clockwise from it.
                         EXPECT_EQ(form.edtDegree->Value(), 2);
                         EXPECT_EQ(form.edtDegree->MinValue(), 0);
                         // The range stops one short of a full turn, so 360 lies outside it.
                         EXPECT_EQ(form.edtDegree->MaxValue(), 359);
                         EXPECT_FALSE(form.chkNegate->Visible());
                         // The angle and the box panel begin disabled because their ticks are off;
                         // a later test follows them as the ticks change.
                         EXPECT_FALSE(form.edtDegree->Enabled());
                         EXPECT_FALSE(form.pnlBox->Enabled());
                         EXPECT_EQ(form.cbColor->Items()->Count(), 16);
                         // The names carry no prefix. This is also the form in which the effect
                         // stores the box colour, as with Navy and Lime further down.
                         EXPECT_EQ(form.cbColor->ColorNames(0), u"Black");
                         ClickFilterControl(form.btnCancel);
                     }}));
    TSubtitleFilter subtitle;
    EXPECT_FALSE(Run([&] { return subtitle.ExecuteNew(); },
                     {[] {
                         TFormSubtitleFilter& form = ShownDialog<TFormSubtitleFilter>();
                         EXPECT_EQ(form.Caption(), u"字幕");
                         EXPECT_EQ(form.cbColor->Selected(), clYellow);
                         // The entries read below go up to index 66, which exists only if there
                         // are 67 of them, so a wrong count has to stop the step before they are
                         // read.
                         ASSERT_EQ(form.cbbCodePage->Items()->Count(), 67);
                         EXPECT_EQ(form.cbbCodePage->Items()->Strings(0), u"ISO-2022-JP");
                         EXPECT_EQ(form.cbbCodePage->Items()->Strings(37), u"GBK");
                         EXPECT_EQ(form.cbbCodePage->Items()->Strings(66), u"UTF-7");
                         EXPECT_EQ(form.cbbCodePage->Text(), u"");
                         EXPECT_EQ(form.edtFont->InitialDir(), u"/usr/share/fonts");
                         ClickFilterControl(form.btnCancel);
                     }}));
    TLogoFilter logo;
    EXPECT_FALSE(Run([&] { return logo.ExecuteNew(); },
                     {[] {
                         TFormLogoFilter& form = ShownDialog<TFormLogoFilter>();
                         EXPECT_EQ(form.Caption(), u"LOGO图片水印");
                         EXPECT_EQ(form.edtX2->Value(), 0);
                         EXPECT_EQ(form.edtY2->Value(), 0);
                         EXPECT_EQ(form.edtLogo->Filter(), u"PNG files (*.png)|*.png");
                         ClickFilterControl(form.btnCancel);
                     }}));
    TOverlayTextFilter text;
    EXPECT_FALSE(Run([&] { return text.ExecuteNew(); },
                     {[] {
                         TFormTextFilter& form = ShownDialog<TFormTextFilter>();
                         EXPECT_EQ(form.Caption(), u"文字水印");
                         EXPECT_EQ(form.cbbColor->Selected(), clYellow);
                         // The background colour is preset although the control for it is hidden,
                         // so its value is checked apart from its visibility.
                         EXPECT_EQ(form.cbbBack->Selected(), clBlue);
                         EXPECT_FALSE(form.cbbBack->Visible());
                         EXPECT_EQ(form.edtSize->Value(), 16);
                         EXPECT_EQ(form.edtSize->MinValue(), 1);
                         EXPECT_EQ(form.edtSize->MaxValue(), 72);
                         // From the default of 16, steps of 16 lead to 32, 48 and 64 before the
                         // limit of 72.
                         EXPECT_EQ(form.edtSize->Increment(), 16);
                         EXPECT_EQ(form.edtX->Text(), u"0");
                         EXPECT_TRUE(form.edtY->HasMinValue());
                         ClickFilterControl(form.btnCancel);
                     }}));
    // These are the effects' own captions, not the window captions checked above. The comparison
    // is exact, so the texts must match GetCaption letter by letter.
    EXPECT_EQ(text.GetCaption(), u"Overlay Text Filter");
    EXPECT_EQ(standard.GetCaption(), u"Standar Filters");
    EXPECT_EQ(subtitle.GetCaption(), u"Hard Subtitle Filter");
    EXPECT_EQ(logo.GetCaption(), u"Logo Filter");
}

// The box's place and size ('x', 'y', 'w', 'h') or the logo's place ('x', 'y').
TSpinEdit* PixelEdit(TFilterDialog& dialog, char field) {
    // Tries the box dialog first. There any letter other than x, y and w means the height.
    if (auto* box = dynamic_cast<TFormStdFilter*>(&dialog))
        return field == 'x' ? box->edtX : field == 'y' ? box->edtY : field == 'w' ? box->edtWidth : box->edtHeight;
    // Casting to a reference throws std::bad_cast if the dialog is neither of the two. In the logo
    // dialog any letter other than x means y, so w and h must not be asked for.
    auto& logo = dynamic_cast<TFormLogoFilter&>(dialog);
    return field == 'x' ? logo.edtX2 : logo.edtY2;
}

// The number typed into Field.
int PixelValue(const std::vector<std::pair<char, const char16_t*>>& typed, char field) {
    // Takes the first entry for the field: with x typed as -5 and w as 20, asking for x gives -5.
    // A field that was not typed counts as 0.
    for (const auto& [at, text] : typed)
        if (at == field) return StrToInt(text);
    return 0;
}

// A box without a size, or a box or logo placed or sized where no picture
// reaches, is refused and the dialog names the value; a place partly outside
// the picture is taken; a flip with such a box unticked is taken.
TEST_F(FilterDialogs, PlacesAndSizesOutsideEveryPictureAreRefusedAndNamed) {
    // One table for both dialogs. The expected problem text also decides the rest of a row: if it
    // is empty, OK must be enabled and is pressed; otherwise OK must be disabled and the row
    // leaves by Cancel.
    const struct {
        const char* name;
        bool box; // the box's dialog, else the logo's
        // Kept as text and typed in this order, so a row can also enter nothing at all or a number
        // far beyond the limits, such as 99999999.
        std::vector<std::pair<char, const char16_t*>> typed;
        String problem; // empty: OK is enabled
    } cases[] = {
        {"a box of 20 x 10 at 5, 6", true, {{'x', u"5"}, {'y', u"6"}, {'w', u"20"}, {'h', u"10"}}, u""},
        {"a box of the default size", true, {}, u"宽须为1到16384的整数（像素）"},
        {"a box whose height is left empty", true, {{'w', u"20"}, {'h', u""}}, u"高须为1到16384的整数（像素）"},
        {"a box of no width", true, {{'w', u"0"}, {'h', u"10"}}, u"宽须为1到16384的整数（像素）"},
        {"a box of a negative width", true, {{'w', u"-20"}, {'h', u"10"}}, u"宽须为1到16384的整数（像素）"},
        {"a box partly left of the picture", true, {{'x', u"-5"}, {'y', u"6"}, {'w', u"20"}, {'h', u"10"}}, u""},
        {"a box far left of any picture", true, {{'x', u"-20000"}, {'w', u"20"}, {'h', u"10"}},
         u"X轴须为-16384到16384的整数（像素）"},
        {"a box higher than any picture", true, {{'w', u"20"}, {'h', u"99999999"}}, u"高须为1到16384的整数（像素）"},
        {"the logo at 0, 0", false, {}, u""},
        {"the logo far above any picture", false, {{'y', u"-20000"}}, u"Y须为-16384到16384的整数（像素）"},
        {"the logo far right of any picture", false, {{'x', u"20000"}}, u"X须为-16384到16384的整数（像素）"},
        {"the logo without a place", false, {{'x', u""}}, u"X须为-16384到16384的整数（像素）"},
    };
    // Looks the dialog up by its base class, so the steps that read the problem text and press the
    // buttons are the same for both dialogs.
    const auto dialog = [] { return dynamic_cast<TFilterDialog*>(Screen().ActiveForm()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both effects are made for each row, but only the one chosen by the row's box flag is
        // opened.
        TVideoStdFilter box;
        TLogoFilter logo;
        // Makes the dialog complete apart from the values under test: the box is ticked, or an
        // existing logo is chosen. What is typed afterwards then decides about OK. Capturing by
        // reference works because Run returns before this turn of the loop ends.
        std::vector<std::function<void()>> steps{[&] {
            if (c.box) ShownDialog<TFormStdFilter>().chkDrawBox->SetChecked(true);
            else ShownDialog<TFormLogoFilter>().edtLogo->SetFileName(files_.greenLogo);
        }};
        // One edit a step: the keys of a step are handled after it.
        for (const auto& [field, text] : c.typed)
            steps.push_back([&dialog, field, text] { RetypeEdit(PixelEdit(*dialog(), field), text); });
        // A step of its own, so the keys of the last edit have been handled before it runs and
        // another idle update comes before the check.
        steps.push_back([&] {
            // A change that posts nothing still passes the loop's idle work.
            PostMessageW(dialog()->Handle(), WM_NULL, 0, 0);
        });
        steps.push_back([&] {
            EXPECT_EQ(dialog()->lblProblem->Caption(), c.problem);
            EXPECT_EQ(dialog()->actOk->Enabled(), c.problem.IsEmpty());
            // Pressing a disabled OK would not close the dialog, so a refused row has to go out
            // through Cancel.
            ClickFilterControl(c.problem.IsEmpty() ? dialog()->btnOk : dialog()->btnCancel);
        });
        const bool confirmed = Run([&] { return c.box ? box.ExecuteNew() : logo.ExecuteNew(); }, std::move(steps));
        EXPECT_EQ(confirmed, c.problem.IsEmpty());
        if (!confirmed) continue;
        if (c.box) {
            // The values must arrive as typed and not be moved into the picture: the box partly to
            // the left gives -5, 6, 20, 10.
            EXPECT_EQ((std::vector<int>{box.BX(), box.BY(), box.BWidth(), box.BHeight()}),
                      (std::vector<int>{PixelValue(c.typed, 'x'), PixelValue(c.typed, 'y'), PixelValue(c.typed, 'w'),
                                        PixelValue(c.typed, 'h')}));
        } else {
            EXPECT_EQ(logo.LogoFile(), files_.greenLogo);
        }
    }
    // An unticked box is no problem, whatever its values.
    TVideoStdFilter flip;
    // The box keeps its default size here, which the table above refuses once the box is ticked.
    // With the tick off it must neither name a problem nor hold back OK.
    EXPECT_TRUE(Run([&] { return flip.ExecuteNew(); },
                    {[] {
                         TFormStdFilter& form = ShownDialog<TFormStdFilter>();
                         form.chkVFlip->SetChecked(true);
                         form.edtX->SetText(u"-5");
                     },
                     [] {
                         EXPECT_TRUE(ShownDialog<TFormStdFilter>().lblProblem->Caption().IsEmpty());
                         ClickFilterControl(ShownDialog<TFormStdFilter>().btnOk);
                     }}));
    // The flip is the whole text: an unticked box adds nothing to it, not even with a changed X.
    EXPECT_EQ(flip.GetFilterString(), u"vflip");
}

// Each step checks what the ticks of the step before led to, since the controls are enabled and
// disabled by the idle update in between. Ticking rotate frees the angle alone; swapping the ticks
// in the second step must turn both states round by the third.
TEST_F(FilterDialogs, TheAngleAndTheBoxFollowTheirTicks) {
    TVideoStdFilter standard;
    EXPECT_FALSE(Run([&] { return standard.ExecuteNew(); },
                     {[] { ShownDialog<TFormStdFilter>().chkRotate->SetChecked(true); },
                      [] {
                          TFormStdFilter& form = ShownDialog<TFormStdFilter>();
                          EXPECT_TRUE(form.edtDegree->Enabled());
                          EXPECT_FALSE(form.pnlBox->Enabled());
                          form.chkRotate->SetChecked(false);
                          form.chkDrawBox->SetChecked(true);
                      },
                      [] {
                          TFormStdFilter& form = ShownDialog<TFormStdFilter>();
                          EXPECT_FALSE(form.edtDegree->Enabled());
                          EXPECT_TRUE(form.pnlBox->Enabled());
                          ClickFilterControl(form.btnCancel);
                      }}));
}

// Takes each effect through a full round: values are set on the effect, the dialog opens on it
// with ExecuteEdit, a step compares and changes them, and the effect is read again after closing.
// The first effect is opened twice, once to cancel and once to confirm.
TEST_F(FilterDialogs, EditShowsEveryValueOkTakesThemAndCancelLeavesTheEffectAlone) {
    TVideoStdFilter standard;
    standard.SetVerticalFilp(true);
    standard.SetRotate(true);
    standard.SetDegree(90);
    standard.SetDrawBox(true);
    standard.SetBX(3);
    standard.SetBY(4);
    standard.SetBWidth(50);
    standard.SetBHeight(60);
    standard.SetBColor(u"Navy");
    // Kept to compare after Cancel. The dialog is given a second flip and an angle of 180 before
    // it is cancelled, and neither may show up in this text.
    const String before = standard.GetFilterString();
    EXPECT_FALSE(Run([&] { return standard.ExecuteEdit(); },
                     {[] {
                         TFormStdFilter& form = ShownDialog<TFormStdFilter>();
                         EXPECT_TRUE(form.chkVFlip->Checked());
                         EXPECT_FALSE(form.chkHFlip->Checked());
                         EXPECT_EQ(form.edtDegree->Value(), 90);
                         EXPECT_EQ(form.edtWidth->Value(), 50);
                         // The effect holds the colour as a name, while the box offers a list, so
                         // the name is read back through the selected index.
                         EXPECT_EQ(form.cbColor->ColorNames(form.cbColor->ItemIndex()), u"Navy");
                         form.chkHFlip->SetChecked(true);
                         form.edtDegree->SetValue(180);
                         ClickFilterControl(form.btnCancel);
                     }}));
    EXPECT_EQ(standard.GetFilterString(), before) << "cancelled";
    // The second opening must start from the effect and not from the cancelled changes: the angle
    // is left alone this time and has to come out as 90, not 180. OK is pressed in a later step,
    // after the idle update has seen the new values.
    EXPECT_TRUE(Run([&] { return standard.ExecuteEdit(); },
                    {[] {
                        TFormStdFilter& form = ShownDialog<TFormStdFilter>();
                        form.chkHFlip->SetChecked(true);
                        // Chosen by colour value here, but the effect gives it back as the name
                        // Lime.
                        form.cbColor->SetSelected(clLime);
                    },
                     [] { ClickFilterControl(ShownDialog<TFormStdFilter>().btnOk); }}));
    EXPECT_TRUE(standard.HorizontalFilip());
    EXPECT_EQ(standard.BColor(), u"Lime");
    EXPECT_EQ(standard.Degree(), 90);
    EXPECT_EQ(standard.BHeight(), 60);

    // The same round with one field changed. The file, the font and the colour are not touched in
    // the dialog and have to come back as they were.
    TSubtitleFilter subtitle;
    subtitle.SetSubtitleFile(files_.gbkSubtitles);
    subtitle.SetFontFile(kChineseFontFile);
    subtitle.SetCodePage(u"GBK");
    subtitle.SetFontColor(clRed);
    EXPECT_TRUE(Run([&] { return subtitle.ExecuteEdit(); },
                    {[] {
                        TFormSubtitleFilter& form = ShownDialog<TFormSubtitleFilter>();
                        EXPECT_EQ(form.cbColor->Selected(), clRed);
                        EXPECT_EQ(form.cbbCodePage->Text(), u"GBK");
                        // The code page can be typed freely, here with blanks on both sides that
                        // must not reach the effect.
                        form.cbbCodePage->SetText(u"  BIG5 ");
                    },
                     [] { ClickFilterControl(ShownDialog<TFormSubtitleFilter>().btnOk); }}));
    EXPECT_EQ(subtitle.CodePage(), u"BIG5") << "trimmed";
    EXPECT_EQ(subtitle.SubtitleFile(), files_.gbkSubtitles);
    EXPECT_EQ(subtitle.FontFile(), kChineseFontFile);
    EXPECT_EQ(subtitle.FontColor(), clRed);

    TOverlayTextFilter text;
    text.SetText(u"第一行\r\n第二行\r\n");
    text.SetFontFile(kChineseFontFile);
    text.SetX(7);
    text.SetY(9);
    text.SetFontSize(32);
    text.SetFontColor(clRed);
    EXPECT_TRUE(Run([&] { return text.ExecuteEdit(); },
                    {[] {
                        TFormTextFilter& form = ShownDialog<TFormTextFilter>();
                        // The CR LF after the second line ends that line and does not begin a
                        // third, so the count is 2.
                        EXPECT_EQ(form.mmoText->Lines()->Count(), 2);
                        // The value of this edit has to be converted to an integer, unlike the
                        // plain spin edits used elsewhere.
                        EXPECT_EQ(form.edtX->Value().AsInteger(), 7);
                        EXPECT_EQ(form.cbbColor->Selected(), clRed);
                        // Added as a line without its own line break; the break after it in the
                        // text checked below comes from joining the lines.
                        form.mmoText->Lines()->Add(u"第三行");
                        form.edtY->SetValue(40);
                    },
                     [] { ClickFilterControl(ShownDialog<TFormTextFilter>().btnOk); }}));
    EXPECT_EQ(text.Text(), u"第一行\r\n第二行\r\n第三行\r\n") << "lines joined by CR LF, one after the last";
    EXPECT_EQ(text.X(), 7);
    EXPECT_EQ(text.Y(), 40);
    EXPECT_EQ(text.FontSize(), 32);
    EXPECT_EQ(text.FontColor(), clRed);

    TLogoFilter logo;
    // The path contains blanks, apostrophes, a colon and commas, and has to pass through the
    // dialog unchanged.
    logo.SetLogoFile(files_.greenLogo);
    logo.SetX(12);
    logo.SetY(34);
    EXPECT_TRUE(Run([&] { return logo.ExecuteEdit(); },
                    {[] {
                        TFormLogoFilter& form = ShownDialog<TFormLogoFilter>();
                        EXPECT_EQ(form.edtX2->Value(), 12);
                        // A negative place puts the logo partly above the picture and is accepted,
                        // in line with the table of places above.
                        form.edtY2->SetValue(-5);
                    },
                     [] { ClickFilterControl(ShownDialog<TFormLogoFilter>().btnOk); }}));
    EXPECT_EQ(logo.LogoFile(), files_.greenLogo) << "no quotes added around a name with blanks";
    EXPECT_EQ(logo.X(), 12);
    EXPECT_EQ(logo.Y(), -5) << "the position has no bounds";
}

} // namespace
