/*
 * Checks the caret of an edit and the standard context menu that edits and combo boxes share.
 * Caret tests focus the edit, let pending messages run and then measure the caret from the pixels
 * it inverts; others stream a caret bitmap or count change notifications. Menu tests put the
 * control into a known text, selection and rights state before asking XcStandardEditMenu for the
 * menu, because the enabled items reflect the state at that call. Clicking an item then shows
 * which message reaches the edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/XcEditFixture.h"
#include "controls/XcFixedEditPopUp.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/input/Input.h"
#include "platform/win/paint/Surface.h"
#include "support/storage/XcTypes.h"

namespace {

// A text edit that publishes its clipboard rights and records the menu's messages.
class TXcMenuTestEdit : public TXcValidateEdit {
public:
    explicit TXcMenuTestEdit(TComponent* owner) : TXcValidateEdit(owner) {
        SetDisplayFormat(dfNone);
        // Records a message before passing it on, so the edit still acts on it. EM_SETSEL is in
        // the list because Select All has no message of its own, which means that selections set
        // up by a test can be recorded too.
        SetWindowProc([this](TMessage& m) {
            if (m.Msg == WM_UNDO || m.Msg == WM_CUT || m.Msg == WM_COPY || m.Msg == WM_PASTE || m.Msg == WM_CLEAR ||
                m.Msg == EM_SETSEL)
                sent.push_back({m.Msg, m.WParam, m.LParam});
            WndProc(m);
        });
    }
    // The handler writes to sent, which is destroyed before the base class is. Taking the handler
    // off first keeps messages sent during the base's teardown from reaching a dead vector.
    ~TXcMenuTestEdit() override { SetWindowProc({}); }

    struct TSent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        friend bool operator==(const TSent&, const TSent&) = default;
    };
    std::vector<TSent> sent;
};

class XcCaretAndMenuTest : public XcEditTest {
protected:
    // The widest row of pixels the shown caret inverts on the edit's surface.
    static int CaretWidth(TWinControl* edit) {
        // Compares the surface with the caret shown and hidden; pixels that differ belong to the
        // caret. A caret 2 wide and 12 high gives twelve rows with 2 differences each, so the
        // result is 2. With no visible caret both pictures are equal and the result is 0.
        // HideCaret calls add up, so the ShowCaret that follows is needed to bring the caret back.
        TSurface& surface = *WindowSurface(edit->Handle());
        const auto snapshot = [&] {
            std::vector<uint32_t> pixels;
            for (int y = 0; y < surface.height; ++y)
                for (int x = 0; x < surface.width; ++x) pixels.push_back(surface.Pixel(x, y));
            return pixels;
        };
        const std::vector<uint32_t> shown = snapshot();
        HideCaret(edit->Handle());
        const std::vector<uint32_t> hidden = snapshot();
        ShowCaret(edit->Handle());
        int widest = 0;
        for (int y = 0; y < surface.height; ++y) {
            int row = 0;
            for (size_t at = size_t(y * surface.width); at < size_t((y + 1) * surface.width); ++at)
                row += shown[at] != hidden[at];
            widest = std::max(widest, row);
        }
        return widest;
    }
    // Separators are counted as well and report enabled, so the standard menu gives eight values,
    // with the separators at 1 and 6.
    static std::vector<bool> EnabledItems(TPopupMenu* menu) {
        std::vector<bool> enabled;
        for (int i = 0; i < menu->Items()->Count(); ++i) enabled.push_back(menu->Items()->Items(i)->Enabled());
        return enabled;
    }
};

} // namespace

TEST_F(XcCaretAndMenuTest, AWiderCaretReplacesTheEditsOwnAtOnceAndGoesWithTheFocus) {
    TXcValidateEdit* edit = NewEdit();
    edit->SetFocus();
    // Lets work queued by the focus change finish before the caret is examined.
    Application().ProcessMessages();
    EXPECT_FALSE(edit->Caret()->Created()) << "the edit's own caret by default";
    EXPECT_EQ(CaretWidth(edit), 1);
    // The edit already has the focus here, so the new size must create the caret at once instead
    // of waiting for the next focus change.
    edit->Caret()->SetWidth(2);
    edit->Caret()->SetHeight(12);
    EXPECT_TRUE(edit->Caret()->Created());
    EXPECT_EQ(CaretWidth(edit), 2);
    Leave();
    EXPECT_FALSE(edit->Caret()->Created());
    // No size is set again: the caret object keeps its width of 2 while the system caret is gone,
    // and focus alone makes it anew.
    edit->SetFocus();
    Application().ProcessMessages();
    EXPECT_TRUE(edit->Caret()->Created()) << "made again on coming back";
    EXPECT_EQ(CaretWidth(edit), 2);
}

TEST_F(XcCaretAndMenuTest, ABitmapCaretTakesTheBitmapsSize) {
    TXcValidateEdit* edit = NewEdit();
    TBitmap bitmap;
    bitmap.SetSize(3, 14);
    // This width is there to be overridden: setting the bitmap puts it back to 0, and the caret
    // measured later is 3 wide, from the bitmap, not 5.
    edit->Caret()->SetWidth(5);
    edit->Caret()->SetBitmap(&bitmap);
    EXPECT_EQ(edit->Caret()->Width(), 0) << "a bitmap puts the sizes back";
    EXPECT_TRUE(edit->Caret()->IsBitmapCaret());
    edit->SetFocus();
    Application().ProcessMessages();
    EXPECT_TRUE(edit->Caret()->Created());
    EXPECT_EQ(CaretWidth(edit), 3);
}

TEST_F(XcCaretAndMenuTest, AFormKeepsTheCaretBitmapAsBinaryDataAndReadsItBack) {
    TXcValidateEdit* edit = NewEdit();
    const auto written = [&] {
        TBytesStream stream;
        WriteComponent(stream, edit);
        return stream.Bytes();
    };
    // Searches the raw stream for the property name, which is enough to tell whether the bitmap
    // was written at all.
    const auto holdsName = [](const TBytes& bytes) {
        return std::string(bytes.begin(), bytes.end()).find("Caret.CaretBitmap") != std::string::npos;
    };
    EXPECT_FALSE(holdsName(written())) << "the edit's own caret has no bitmap to keep";
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 14);
    // One red pixel marks a known place, so a picture that comes back shifted or blank is noticed.
    // The neighbour at (0, 5) is compared too, which catches a picture that is red all over.
    bitmap.Canvas()->SetPixel(1, 5, clRed);
    edit->Caret()->SetBitmap(&bitmap);
    const TBytes bytes = written();
    ASSERT_TRUE(holdsName(bytes));

    auto* copy = new TXcValidateEdit(form);
    int changes = 0;
    // Attached before reading, so that the notification raised by loading the bitmap is counted.
    copy->Caret()->OnChange = [&](TObject*) { ++changes; };
    TBytesStream stream(bytes);
    ReadComponent(stream, copy);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(copy->Caret()->IsBitmapCaret());
    TBitmap* read = copy->Caret()->Bitmap();
    EXPECT_EQ(read->Width(), 3);
    EXPECT_EQ(read->Height(), 14);
    EXPECT_EQ(read->Canvas()->Pixel(1, 5), clRed);
    EXPECT_EQ(read->Canvas()->Pixel(0, 5), bitmap.Canvas()->Pixel(0, 5));
}

TEST_F(XcCaretAndMenuTest, AssigningACaretNotifiesOnceAndACaretNeedsAnEdit) {
    TXcValidateEdit* edit = NewEdit();
    TXcCaret source(edit), target(edit);
    source.SetWidth(3);
    source.SetHeight(9);
    source.SetGray(true);
    int changes = 0;
    target.OnChange = [&](TObject*) { ++changes; };
    // Three properties differ, yet the target must notify once for the whole assignment, not once
    // per property.
    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.Height(), 9);
    EXPECT_TRUE(target.Gray());
    target.SetWidth(3);
    EXPECT_EQ(changes, 1) << "an unchanged width is no change";
    try {
        TXcCaret orphan(nullptr);
        FAIL();
    } catch (const EXCLException& e) {
        EXPECT_EQ(e.Message(), String(u"TXcCaret: cannot be created without a valid Owner"));
    }
}

TEST_F(XcCaretAndMenuTest, ARightClickShowsTheStandardMenuWithTheSystemsCaptions) {
    TXcMenuTestEdit* edit = NewEdit<TXcMenuTestEdit>();
    edit->SetText(u"文字");
    TPopupMenu* menu = XcStandardEditMenu(edit);
    std::vector<String> captions;
    // Captions are collected while the menu opens, so they are the ones a user would see. The
    // handler holds a reference to a local vector and is removed again after the popup.
    menu->OnPopup = [&](TObject*) {
        for (int i = 0; i < menu->Items()->Count(); ++i) captions.push_back(menu->Items()->Items(i)->Caption());
    };
    const TPoint at = edit->ClientToScreen({5, 5});
    // All input is queued before any of it is processed. ProcessMessages handles the right click
    // and stays inside the menu's loop until that loop reads the Escape; sent afterwards, the key
    // would come too late to close the menu.
    DesktopMouseButton(TDesktopButton::Right, true, {at.X, at.Y});
    DesktopMouseButton(TDesktopButton::Right, false, {at.X, at.Y});
    DesktopPress(VK_ESCAPE); // for the menu's own loop
    Application().ProcessMessages();
    menu->OnPopup = nullptr;
    EXPECT_EQ(captions, (std::vector<String>{u"撤销(&U)", u"-", u"剪切(&T)", u"复制(&C)", u"粘贴(&P)", u"删除(&D)", u"-",
                                             u"全选(&A)"}));
    EXPECT_EQ(menu->PopupComponent(), edit);

    SetXcKeepBuiltinEditMenuCaptions(true);
    TPopupMenu* builtin = XcStandardEditMenu(edit);
    EXPECT_EQ(builtin->Items()->Items(0)->Caption(), String(u"&Undo"));
    EXPECT_EQ(builtin->Items()->Items(7)->Caption(), String(u"Select &All"));
    // The switch is not tied to this edit, so it must go back to false or later tests would get
    // the built-in captions.
    SetXcKeepBuiltinEditMenuCaptions(false);
}

TEST_F(XcCaretAndMenuTest, TheMenuEnablesWhatTheEditsStateAndRightsAllow) {
    TXcMenuTestEdit* edit = NewEdit<TXcMenuTestEdit>();
    // Cut, Copy and Delete need a selection as well as their right, while Paste needs no
    // selection. Select All is off for empty text and when everything is selected already: "abc"
    // with 0, 3 disables it, with 1, 1 it is enabled. Undo stays off in every row, even with
    // caUndo, since setting the text leaves nothing to undo.
    struct Case {
        const char16_t* text;
        int selStart, selLength;
        TXcClipboardCommands rights;
        // Undo, -, Cut, Copy, Paste, Delete, -, Select All
        std::vector<bool> enabled;
    } const cases[] = {
        {u"", 0, 0, {caCopy, caCut, caPaste, caClear, caUndo}, {false, true, false, false, true, false, true, false}},
        {u"abc", 0, 3, {caCopy, caCut, caPaste, caClear, caUndo}, {false, true, true, true, true, true, true, false}},
        {u"abc", 1, 1, {caCopy, caCut, caPaste, caClear, caUndo}, {false, true, true, true, true, true, true, true}},
        {u"abc", 1, 1, {caCopy, caCut, caClear, caUndo}, {false, true, true, true, false, true, true, true}},
        {u"abc", 1, 0, {caCopy, caPaste}, {false, true, false, false, true, false, true, true}},
        {u"abc", 1, 1, {caCopy}, {false, true, false, true, false, false, true, true}}, // read-only
    };
    EXPECT_TRUE(IsPublishedProp(edit, "ClipboardCommands"));
    for (const Case& c : cases) {
        edit->SetClipboardCommands(c.rights);
        edit->SetText(c.text);
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(c.selLength);
        EXPECT_EQ(EnabledItems(XcStandardEditMenu(edit)), c.enabled) << String(c.text) << " " << c.selStart;
    }
}

TEST_F(XcCaretAndMenuTest, EachItemSendsItsMessageToTheEdit) {
    TXcMenuTestEdit* edit = NewEdit<TXcMenuTestEdit>();
    edit->SetText(u"abc");
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    edit->SetSelText(u"x"); // something to undo
    // Replacing "b" gave "axc" and used up the selection. Selecting the "x" again is what enables
    // Cut, Copy and Delete for the check that all eight items are on.
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    TPopupMenu* menu = XcStandardEditMenu(edit);
    EXPECT_EQ(EnabledItems(menu), std::vector<bool>(8, true));
    // Drops the EM_SETSEL messages from the setup, so that only those sent by the items are
    // compared.
    edit->sent.clear();
    for (int item : {xemUndo, xemCut, xemCopy, xemPaste, xemDelete, xemSelectAll}) menu->Items()->Items(item)->Click();
    using S = TXcMenuTestEdit::TSent;
    EXPECT_EQ(edit->sent, (std::vector<S>{{WM_UNDO, 0, 0},
                                          {WM_CUT, 0, 0},
                                          {WM_COPY, 0, 0},
                                          {WM_PASTE, 0, 0},
                                          {WM_CLEAR, 0, 0},
                                          {EM_SETSEL, 0, LPARAM(-1)}}));
}

TEST_F(XcCaretAndMenuTest, AnEditsOwnMenuComesBeforeTheStandardOne) {
    TXcValidateEdit* edit = NewEdit();
    EXPECT_EQ(edit->ContextMenu(), XcStandardEditMenu(edit));
    auto* own = new TPopupMenu(form);
    edit->SetPopupMenu(own);
    EXPECT_EQ(edit->ContextMenu(), own);
    edit->SetPopupMenu(nullptr);
    // Removing the edit's own menu would bring the standard one back; only with this flag off as
    // well is there no menu.
    edit->SetUseStandardMenu(false);
    EXPECT_EQ(edit->ContextMenu(), nullptr);
}

TEST_F(XcCaretAndMenuTest, AComboBoxIsServedThroughItsInnerEdit) {
    struct Case {
        TComboBoxStyle style;
        // Undo, -, Cut, Copy, Paste, Delete, -, Select All
        std::vector<bool> enabled;
        const char16_t* textAfterUndo;
    } const cases[] = {
        {csDropDown, std::vector<bool>(8, true), u"abc"},
        // No inner edit: no selection, no text to select, nothing to undo.
        {csDropDownList, {false, true, false, false, true, false, true, false}, u"axc"},
    };
    for (const Case& c : cases) {
        auto* combo = new TComboBox(form);
        combo->SetStyle(c.style);
        combo->SetParent(form);
        combo->Items()->Add(u"axc");
        combo->SetItemIndex(0);
        // Typing over "b" turns "abc" into "axc", and Undo must bring "abc" back. The list style
        // skips this and shows its item "axc", which the click on the disabled Undo must leave
        // alone.
        if (c.style == csDropDown) {
            combo->SetText(u"abc");
            combo->SetSelStart(1);
            combo->SetSelLength(1);
            combo->SetSelText(u"x"); // something to undo
            combo->SetSelStart(1);
            combo->SetSelLength(1);
        }
        TPopupMenu* menu = XcStandardEditMenu(combo);
        EXPECT_EQ(EnabledItems(menu), c.enabled) << int(c.style);
        menu->Items()->Items(xemUndo)->Click();
        EXPECT_EQ(combo->Text(), String(c.textAfterUndo)) << int(c.style);
        delete combo;
    }
}
