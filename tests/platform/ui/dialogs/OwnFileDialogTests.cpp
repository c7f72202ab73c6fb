/*
 * Drives the open and save dialogs through simulated keys, clicks and input-method text, and
 * checks the names they hand back. Execute blocks until the dialog closes, so each interactive
 * test queues its steps in a TIdleSteps first; they run in order while the dialog is up. Input
 * sent in one step is handled before the next, which is why its effect is checked a step later.
 * The last step has to close the dialog, by accepting or cancelling, for Execute to return. The
 * tests share the fixture's folder with "sub", "a.mp4", "B.MKV", "c.txt" and a hidden file, of
 * which the first filter shows "sub" and the two videos.
 */
#include <algorithm>
#include <fstream>
#include <functional>

#include "FileDialogFixture.h"

#include "platform/ui/graphics/ImageList.h"
#include "platform/win/imagelist/ImageList.h"
#include "platform/win/shell/FileIcons.h"
#include "platform/win/shell/IconPixels.h"

namespace {

using OwnFileDialog = FileDialogTest;

// A theme that tells the fixture's types by extension and has a stock icon
// for each type and place it knows, none for text and the other places.
class TStockIconTheme : public IFileIconTheme {
public:
    String MimeTypeOf(const String& path, bool folder) override {
        if (folder) return u"inode/directory";
        // Lower case first, so that "B.MKV" counts as ".mkv".
        const String extension = LowerCase(ExtractFileExt(path));
        return extension == u".mp4" ? u"video/mp4" : extension == u".mkv" ? u"video/x-matroska" : u"text/plain";
    }
    HICON MimeTypeIcon(const String& mimeType, int size) override {
        // Three different stock icons, so that a picture given to the wrong type shows up as
        // different pixels. Text gets a null name and with it no icon.
        const LPCWSTR stock = mimeType == u"video/mp4"          ? IDI_ERROR
                              : mimeType == u"video/x-matroska" ? IDI_WARNING
                              : mimeType == u"inode/directory"  ? IDI_INFORMATION
                                                                : nullptr;
        return Stock(stock, size);
    }
    HICON NamedIcon(const String& name, int size) override {
        return Stock(name == u"user-home" ? IDI_QUESTION : nullptr, size);
    }
    // A null name gives a null icon, the theme's answer for "no picture of mine". It is static and
    // public so that a test can load the same icon for its expected pixels.
    static HICON Stock(LPCWSTR name, int size) {
        return name ? static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, size, size, 0)) : nullptr;
    }
};

// Compares pictures by their pixels, since two icons that look the same still have different
// handles.
std::vector<uint32_t> ImagePixels(TImageList* images, int index) {
    return TakeIconPixels(ImageList_GetIcon(images->Handle(), index, ILD_NORMAL));
}

TEST_F(OwnFileDialog, ListsFoldersAndMatchingFilesAndAcceptsATypedName) {
    TOpenDialog* dialog = Dialog();
    TIdleSteps steps({
        [&] {
            EXPECT_EQ(Shown()->Folder(), folder);
            EXPECT_EQ(Listed(), (std::vector<String>{u"sub", u"a.mp4", u"B.MKV"}));
            EXPECT_FALSE(IsWindowEnabled(main->Handle())) << "the owner waits for the dialog";
            // Down moves the filter combo from the first filter to the second. That lets "c.txt"
            // into the list in the next step, and it is why FilterIndex, which counts from one, is
            // 2 at the end.
            Shown()->FilterCombo()->SetFocus();
            DesktopPress(VK_DOWN);
        },
        [&] {
            EXPECT_EQ(Listed(), (std::vector<String>{u"sub", u"a.mp4", u"B.MKV", u"c.txt"}));
            TypeName(u"a.mp4");
            DesktopPress(VK_RETURN);
        },
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), In(u"a.mp4"));
    // Files holds the chosen name even with a single selection.
    EXPECT_EQ(dialog->Files()->Count(), 1);
    EXPECT_EQ(dialog->FilterIndex(), 2);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
}

TEST_F(OwnFileDialog, CancelKeepsTheFileNameAndAQuitEndsTheDialogCancelled) {
    TOpenDialog* dialog = Dialog();
    // A name that neither the Escape nor the quit below may change.
    dialog->SetFileName(u"/before/x.mp4");
    {
        TIdleSteps steps({[] { DesktopPress(VK_ESCAPE); }});
        EXPECT_FALSE(dialog->Execute());
    }
    {
        // The quit message arrives in the dialog's own message loop. That loop has to end the
        // dialog as cancelled and post the quit again, or the loop outside would not learn that
        // the program is to end.
        TIdleSteps steps({[] { PostQuitMessage(3); }});
        EXPECT_FALSE(dialog->Execute());
    }
    EXPECT_EQ(dialog->FileName(), u"/before/x.mp4");
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    MSG msg;
    // Taking the message out of the queue matters as well: left there, it would end the next
    // dialog that a test opens. The exit code 3 must have survived the second posting.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(OwnFileDialog, ASaveDialogTakesANameFromTheInputMethodAndAddsTheDefaultExtension) {
    // The first case mixes text committed by the input method with plain typing. Both must land in
    // the field in the order sent, giving one name.
    const struct {
        const char* name;
        std::function<void()> typing;
        const char16_t* expected;
    } cases[] = {
        {"committed text and typed text", [] { DesktopImeCommit(u"视频"); Type(u".mp4"); }, u"视频.mp4"},
        {"no extension: the default one", [] { Type(u"out"); }, u"out.mp4"},
        {"an extension of its own", [] { Type(u"out.mkv"); }, u"out.mkv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDialog* dialog = Dialog<TSaveDialog>();
        // Given without a dot: "out" becomes "out.mp4", while "out.mkv" already has an extension
        // and stays as it is.
        dialog->SetDefaultExt(u"mp4");
        TIdleSteps steps({[&] {
            // The focus goes to the name field first, because the committed text and the keys go
            // to the focused control.
            Shown()->FileNameControl()->SetFocus();
            c.typing();
            DesktopPress(VK_RETURN);
        }});
        EXPECT_TRUE(dialog->Execute());
        EXPECT_EQ(dialog->FileName(), In(c.expected));
    }
}

TEST_F(OwnFileDialog, CtrlClickedFilesFillFilesInListOrder) {
    TOpenDialog* dialog = Dialog({ofAllowMultiSelect});
    TIdleSteps steps({
        [&] {
            // The clicks below go by index, so the order is asserted first: 1 is "a.mp4" and 2 is
            // "B.MKV".
            ASSERT_EQ(Listed(), (std::vector<String>{u"sub", u"a.mp4", u"B.MKV"}));
            // Clicked in the reverse of the list order. Files must still come out as "a.mp4",
            // "B.MKV", and FileName is the first of them, not the first clicked.
            DesktopClick(ItemPoint(2));
            DesktopKey(VK_CONTROL, true);
            DesktopClick(ItemPoint(1));
            // Ctrl is released before the step ends, so that the Return of the next step arrives
            // as a plain Return.
            DesktopKey(VK_CONTROL, false);
        },
        [&] {
            EXPECT_EQ(Shown()->FileList()->SelCount(), 2);
            DesktopPress(VK_RETURN);
        },
    });
    EXPECT_TRUE(dialog->Execute());
    ASSERT_EQ(dialog->Files()->Count(), 2);
    EXPECT_EQ(dialog->Files()->Strings(0), In(u"a.mp4"));
    EXPECT_EQ(dialog->Files()->Strings(1), In(u"B.MKV"));
    EXPECT_EQ(dialog->FileName(), In(u"a.mp4"));
}

// A folder longer than the list: the wheel over it scrolls three rows a notch,
// and Ctrl+A in the list selects every entry where several may be chosen.
TEST_F(OwnFileDialog, TheWheelScrollsTheListAndCtrlASelectsEveryEntry) {
    // Forty more videos, which with "sub", "a.mp4" and "B.MKV" make 43 entries under the first
    // filter.
    for (int i = 10; i < 50; ++i)
        std::ofstream(std::filesystem::path(folder.ToUtf8()) / ("clip-" + std::to_string(i) + ".mp4")) << "data";
    for (const bool multiSelect : {true, false}) {
        SCOPED_TRACE(multiSelect ? "multiple selection" : "single selection");
        TOpenDialog* dialog = Dialog(multiSelect ? TOpenOptions{ofAllowMultiSelect} : TOpenOptions{});
        TIdleSteps steps({
            [] { DesktopMouseWheel(-2 * WHEEL_DELTA, false, ItemPoint(1)); },
            [] {
                TListView* list = Shown()->FileList();
                ASSERT_NE(list->TopItem(), nullptr);
                // Two notches of three rows each move the top from entry 0 to entry 6.
                EXPECT_EQ(list->TopItem()->Index(), 6);
                // Entry 8 lies two rows below the new top, so it is in view. The click gives the
                // list the focus for Ctrl+A and selects one entry.
                DesktopClick(ItemPoint(8));
                DesktopPressWith(VK_CONTROL, 'A');
            },
            [multiSelect] {
                TListView* list = Shown()->FileList();
                // With single selection Ctrl+A changes nothing, and the one entry clicked before
                // stays selected.
                EXPECT_EQ(list->SelCount(), multiSelect ? list->Items()->Count() : 1);
                DesktopPress(VK_ESCAPE);
            },
        });
        EXPECT_FALSE(dialog->Execute());
    }
}

// Clicked in the list, a name is taken whole whatever it holds: a double
// quote (the separator of several names) or a line break (which the one-line
// name field cannot show).
TEST_F(OwnFileDialog, ClickedFilesWithQuotesOrLineBreaksAreTakenWhole) {
    const String quoted = u"say \"hi\".mp4", broken = u"two\nlines.mp4";
    for (const String& name : {quoted, broken}) std::ofstream((folder + u"/" + name).ToUtf8()) << "data";
    // Finds the entry's place in the list at the moment of the click, so the test does not depend
    // on where these names sort.
    const auto point = [](const String& name) {
        const std::vector<String> listed = Listed();
        const auto found = std::find(listed.begin(), listed.end(), name);
        EXPECT_NE(found, listed.end()) << name;
        return ItemPoint(int(found - listed.begin()));
    };
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "several" : "one");
        TOpenDialog* dialog = Dialog(multiple ? TOpenOptions{ofAllowMultiSelect} : TOpenOptions{});
        TIdleSteps steps({
            [&] {
                // The single selection takes the name with the line break. The multiple one starts
                // with the quoted name and adds the other by Ctrl+click, so both awkward names
                // pass through the selection together.
                DesktopClick(point(multiple ? quoted : broken));
                if (!multiple) return;
                DesktopKey(VK_CONTROL, true);
                DesktopClick(point(broken));
                DesktopKey(VK_CONTROL, false);
            },
            [&] { DesktopPress(VK_RETURN); },
        });
        ASSERT_TRUE(dialog->Execute());
        if (multiple) {
            ASSERT_EQ(dialog->Files()->Count(), 2);
            // Each name comes back as one entry: the quotes inside the first do not split it, and
            // the line break in the second is kept.
            EXPECT_EQ(dialog->Files()->Strings(0), In(quoted));
            EXPECT_EQ(dialog->Files()->Strings(1), In(broken));
        } else {
            EXPECT_EQ(dialog->FileName(), In(broken));
        }
    }
}

// A typed name that exists as it stands is one name, double quotes and all;
// a name refused leaves its text selected, so that the next typing replaces it.
TEST_F(OwnFileDialog, ATypedNameWithQuotesThatExistsIsOneNameAndARefusedOneIsReplacedByTyping) {
    const String quoted = u"say \"hi\" 引号.mp4";
    std::ofstream(In(quoted).ToUtf8()) << "data";
    const struct {
        const char16_t* first; // typed first
        bool refused;          // the first is refused: then "a.mp4" is typed
        String chosen;
    } cases[] = {
        {quoted.c_str(), false, In(quoted)},
        {u"missing \"x\".mp4", true, In(u"a.mp4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.first).ToUtf8());
        // Multiple selection is what gives double quotes a meaning as separators, and
        // ofFileMustExist is what gets the missing name refused.
        TOpenDialog* dialog = Dialog({ofAllowMultiSelect, ofFileMustExist});
        std::vector<std::function<void()>> steps{[&] {
            TypeName(c.first);
            DesktopPress(VK_RETURN);
        }};
        // The two further steps answer the message box and type again. A name that is accepted
        // closes the dialog after the first step, so they are added for the refused case alone.
        if (c.refused)
            steps.insert(steps.end(), {[] {
                                           EXPECT_TRUE(MessageBoxShown());
                                           DesktopPress(VK_RETURN);
                                       },
                                       [] {
                                           EXPECT_FALSE(MessageBoxShown());
                                           // Nothing clears the field beforehand. Were the refused
                                           // text no longer selected, the new name would be added
                                           // to it and "a.mp4" would not be the result.
                                           Type(u"a.mp4");
                                           DesktopPress(VK_RETURN);
                                       }});
        TIdleSteps idle(std::move(steps));
        ASSERT_TRUE(dialog->Execute());
        ASSERT_EQ(dialog->Files()->Count(), 1);
        EXPECT_EQ(dialog->Files()->Strings(0), c.chosen);
    }
}

// Typed in double quotes, a name is the name without them: one name with a
// single selection, each of several with multiple selection.
TEST_F(OwnFileDialog, NamesTypedInDoubleQuotesAreTakenWithoutThem) {
    // "new 新 name.mp4" is not in the folder. No option asks for an existing file, so the name is
    // accepted, and its blanks do not split it. In the last case the blank between two quoted
    // names does separate them.
    const struct {
        const char* name;
        TOpenOptions options;
        String typed;
        std::vector<String> chosen;
    } cases[] = {
        {"a name", {}, u"\"a.mp4\"", {In(u"a.mp4")}},
        {"a path with blanks", {}, u"\"" + In(u"new 新 name.mp4") + u"\"", {In(u"new 新 name.mp4")}},
        {"several names", {ofAllowMultiSelect}, u"\"a.mp4\" \"B.MKV\"", {In(u"a.mp4"), In(u"B.MKV")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOpenDialog* dialog = Dialog(c.options);
        TIdleSteps steps({[&] {
            TypeName(c.typed);
            DesktopPress(VK_RETURN);
        }});
        ASSERT_TRUE(dialog->Execute());
        std::vector<String> chosen;
        // The whole of Files is compared, so a name split in two or a stray empty one fails the
        // test.
        for (int i = 0; i < dialog->Files()->Count(); ++i) chosen.push_back(dialog->Files()->Strings(i));
        EXPECT_EQ(chosen, c.chosen);
    }
}

// Whatever way a name reaches the dialog, the path it hands back is absolute
// and normalised: no "//", no "." or ".." parts, "~" as the home folder, a
// folder typed with a trailing slash opened without leaving it in the names.
TEST_F(OwnFileDialog, TypedNamesAreHandedBackAsNormalisedAbsolutePaths) {
    const std::filesystem::path sub = std::filesystem::path(folder.ToUtf8()) / "sub";
    // The blanks and Chinese characters in these names show whether a list of quoted names is
    // split at the quotes rather than at blanks.
    for (const char* name : {"小 片段 01.mp4", "小 片段 02.mp4"}) std::ofstream(sub / name) << "data";
    // The folder's own name, for a path that leaves it and comes back: "sub/../.." climbs from
    // "sub" to the folder and on to its parent, and this name leads down into the folder again.
    const String parent = ExtractFileName(folder);
    const String subWithSlash = In(u"sub") + u"/";
    // Typed names keep the order of typing: the last case names 02 before 01 and expects them back
    // that way. Files selected in the list come in list order.
    const struct {
        const char* name;
        String folderTyped; // typed and entered first, when not empty
        String typed;       // then typed and entered; empty: every entry selected by Ctrl+A in the list
        std::vector<String> chosen;
    } cases[] = {
        {"a full path with \"//\" inside", u"", folder + u"//a.mp4", {In(u"a.mp4")}},
        {"a name with \"./\"", u"", u"./a.mp4", {In(u"a.mp4")}},
        {"a name with \"..\"", u"", u"sub/../../" + parent + u"/a.mp4", {In(u"a.mp4")}},
        {"a name under \"~/\"", u"", u"~/new.mp4", {HomeFolder() + u"/new.mp4"}},
        {"a folder typed with a trailing slash, then its files selected in the list", subWithSlash, u"",
         {In(u"sub/小 片段 01.mp4"), In(u"sub/小 片段 02.mp4")}},
        {"a folder typed with a trailing slash, then a name", subWithSlash, u"小 片段 01.mp4",
         {In(u"sub/小 片段 01.mp4")}},
        {"a folder typed with a trailing slash, then quoted names", subWithSlash,
         u"\"小 片段 01.mp4\" \"小 片段 02.mp4\"", {In(u"sub/小 片段 01.mp4"), In(u"sub/小 片段 02.mp4")}},
        {"a folder typed with \"//\" and a trailing slash, then quoted names", folder + u"//sub//",
         u"\"小 片段 02.mp4\" \"小 片段 01.mp4\"", {In(u"sub/小 片段 02.mp4"), In(u"sub/小 片段 01.mp4")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOpenDialog* dialog = Dialog({ofAllowMultiSelect});
        std::vector<std::function<void()>> steps;
        // Entering a folder opens it and leaves the dialog up, so the second step then works
        // inside "sub". Without a folder there is just the one step.
        if (!c.folderTyped.IsEmpty())
            steps.push_back([&] {
                TypeName(c.folderTyped);
                DesktopPress(VK_RETURN);
            });
        steps.push_back([&] {
            if (c.typed.IsEmpty()) {
                // Ctrl+A must reach the list; with the focus in the name field it would not select
                // entries.
                Shown()->FileList()->SetFocus();
                DesktopPressWith(VK_CONTROL, 'A');
            } else {
                TypeName(c.typed);
            }
            DesktopPress(VK_RETURN);
        });
        // The steps hold references to the case and run inside Execute, within the same round of
        // the loop, so the case is still there when they do.
        TIdleSteps idle(std::move(steps));
        ASSERT_TRUE(dialog->Execute());
        std::vector<String> chosen;
        for (int i = 0; i < dialog->Files()->Count(); ++i) chosen.push_back(dialog->Files()->Strings(i));
        EXPECT_EQ(chosen, c.chosen);
    }
}

// The name the dialog opens with is selected: a path typed at once replaces it.
TEST_F(OwnFileDialog, APathTypedAtOnceReplacesTheNameTheDialogOpensWith) {
    TOpenDialog* dialog = Dialog();
    // Set as a full path, but the field shows "a.mp4" alone.
    dialog->SetFileName(In(u"a.mp4"));
    TIdleSteps steps({[&] {
        EXPECT_EQ(Shown()->ActiveControl(), Shown()->FileNameControl());
        EXPECT_EQ(Shown()->FileNameControl()->Text(), u"a.mp4");
        // Typed without touching the field first. If the opening name were not selected, the path
        // would be added to "a.mp4" instead of replacing it.
        Type(In(u"B.MKV"));
        DesktopPress(VK_RETURN);
    }});
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), In(u"B.MKV"));
}

// Ctrl+H shows the hidden entries wherever the focus is, and hides them
// again; the name typed is left as it is, and a hidden file can be chosen.
TEST_F(OwnFileDialog, CtrlHShowsAndHidesTheHiddenEntries) {
    // A hidden folder beside the fixture's hidden file, so that both kinds of entry are covered.
    std::filesystem::create_directory(std::filesystem::path(folder.ToUtf8()) / ".config");
    const std::vector<String> plain{u"sub", u"a.mp4", u"B.MKV"};
    // The hidden ones, wherever the order of names puts them.
    const auto sorted = [](std::vector<String> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<String> all = sorted({u".config", u"sub", u".hidden.mp4", u"a.mp4", u"B.MKV"});
    TOpenDialog* dialog = Dialog();
    TIdleSteps steps({
        [&] {
            EXPECT_EQ(Listed(), plain);
            TypeName(u"ab");
            DesktopPressWith(VK_CONTROL, 'H');
        },
        [&] {
            EXPECT_EQ(sorted(Listed()), all);
            // The shortcut was pressed with the focus in this field: it must neither type a letter
            // nor clear the text when the list is filled again.
            EXPECT_EQ(Shown()->FileNameControl()->Text(), u"ab");
            Shown()->FileList()->SetFocus();
            // The same shortcut, now from the list, hides the entries again; the third press below
            // brings them back for the choice.
            DesktopPressWith(VK_CONTROL, 'H');
        },
        [&] {
            EXPECT_EQ(Listed(), plain);
            DesktopPressWith(VK_CONTROL, 'H');
        },
        [&] {
            const std::vector<String> listed = Listed();
            const auto hidden = std::find(listed.begin(), listed.end(), u".hidden.mp4");
            ASSERT_NE(hidden, listed.end());
            // The click must win over the "ab" still in the name field, as the file name checked
            // at the end is the hidden file's.
            DesktopClick(ItemPoint(int(hidden - listed.begin())));
            DesktopPress(VK_RETURN);
        },
    });
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), In(u".hidden.mp4"));
}

// Tabbed into, the list shows where its focus is: on the first entry, where
// the keys go on from.
TEST_F(OwnFileDialog, TheListTabbedIntoShowsItsFocusMarkOnTheFirstEntry) {
    TOpenDialog* dialog = Dialog();
    bool reached = false;
    std::vector<std::function<void()>> steps;
    // One Tab a step, because the focus has to move before it can be looked at again. Ten is an
    // upper limit: once the list has the focus, the remaining steps do nothing, so the exact
    // number of controls before it does not matter.
    for (int i = 0; i < 10; ++i)
        steps.push_back([] {
            if (Shown()->ActiveControl() != Shown()->FileList()) DesktopPress(VK_TAB);
        });
    steps.push_back([&] {
        TListView* list = Shown()->FileList();
        // Kept for a check after Execute, which tells a list that Tab did not reach from one whose
        // focus mark is wrong.
        reached = Shown()->ActiveControl() == list;
        ASSERT_NE(list->ItemFocused(), nullptr);
        EXPECT_EQ(list->ItemFocused()->Index(), 0);
        // Windows can hide focus marks until the keyboard is used. A clear UISF_HIDEFOCUS bit
        // means the list draws its mark.
        EXPECT_EQ(SendMessageW(list->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
        // From entry 0, "sub", to entry 1, "a.mp4", which the Return of the next step then
        // accepts.
        DesktopPress(VK_DOWN);
    });
    steps.push_back([] {
        EXPECT_EQ(Shown()->FileList()->ItemFocused()->Index(), 1) << "Down goes on from the first entry";
        DesktopPress(VK_RETURN);
    });
    TIdleSteps idle(std::move(steps));
    EXPECT_TRUE(dialog->Execute());
    EXPECT_TRUE(reached) << "Tab reaches the list";
    EXPECT_EQ(dialog->FileName(), In(u"a.mp4"));
}

// Backspace and Alt+Up in the list both go up a folder.
TEST_F(OwnFileDialog, BackspaceAndAltUpGoUp) {
    // VK_MENU is the Alt key.
    const std::function<void()> keys[] = {[] { DesktopPress(VK_BACK); }, [] { DesktopPressWith(VK_MENU, VK_UP); }};
    for (const auto& press : keys) {
        TOpenDialog* dialog = Dialog();
        dialog->SetInitialDir(In(u"sub"));
        // Execute also returns false when the dialog is cancelled early, so its result alone does
        // not show that the steps ran to the end.
        bool lastStepRun = false;
        TIdleSteps steps({
            [&] {
                EXPECT_EQ(Shown()->Folder(), In(u"sub"));
                Shown()->FileList()->SetFocus();
                press();
            },
            [&] {
                EXPECT_EQ(Shown()->Folder(), folder);
                lastStepRun = true;
                DesktopPress(VK_ESCAPE);
            },
        });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(lastStepRun);
    }
}

// A name that is no UTF-8 (GBK's "测试") is listed with replacement characters
// and opens by its own bytes.
TEST_F(OwnFileDialog, ANameThatIsNoUtf8IsListedAndOpensByItsBytes) {
    // None of these four bytes starts or completes a valid UTF-8 sequence: B2 is a continuation
    // byte without a start, and E2, CA and D4 are start bytes without the continuation they need.
    // Each therefore becomes one U+FFFD, which makes four in the listed name.
    const std::string bytes = "\xB2\xE2\xCA\xD4.mp4";
    std::ofstream(folder.ToUtf8() + "/" + bytes) << "data";
    TOpenDialog* dialog = Dialog();
    TIdleSteps steps({
        [&] {
            const std::vector<String> listed = Listed();
            const auto found = std::find(listed.begin(), listed.end(), String(u"\uFFFD\uFFFD\uFFFD\uFFFD.mp4"));
            ASSERT_NE(found, listed.end());
            DesktopClick(ItemPoint(int(found - listed.begin())));
        },
        [] { DesktopPress(VK_RETURN); },
    });
    ASSERT_TRUE(dialog->Execute());
    // Converted back, the name must give the original bytes. Replacement characters written out as
    // UTF-8 would name a file that does not exist.
    EXPECT_EQ(dialog->FileName().ToUtf8(), folder.ToUtf8() + "/" + bytes);
    EXPECT_TRUE(FileExists(dialog->FileName()));
}

TEST_F(OwnFileDialog, AMissingFileOrFolderIsRefusedWhenItMustExist) {
    // Each option is tested alone. For "none/x.mp4" just the path must exist, so the refusal comes
    // from the missing folder "none", not from the missing file.
    const struct {
        TOpenOption option;
        const char16_t* typed;
    } cases[] = {{ofFileMustExist, u"missing.mp4"}, {ofPathMustExist, u"none/x.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.typed));
        TOpenDialog* dialog = Dialog({c.option});
        bool lastStepRun = false;
        TIdleSteps steps({
            [&] {
                TypeName(c.typed);
                DesktopPress(VK_RETURN);
            },
            [] {
                EXPECT_TRUE(MessageBoxShown());
                // This Return closes the message box. The dialog behind it must still be open in
                // the next step.
                DesktopPress(VK_RETURN);
            },
            [&] {
                EXPECT_FALSE(MessageBoxShown());
                EXPECT_TRUE(Shown() && IsWindowVisible(Shown()->Handle())) << "the dialog stays open";
                lastStepRun = true;
                DesktopPress(VK_ESCAPE);
            },
        });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(lastStepRun);
    }
}

TEST_F(OwnFileDialog, ReplacingAFileIsAskedNoKeepsTheDialogYesAccepts) {
    TSaveDialog* dialog = Dialog<TSaveDialog>({ofOverwritePrompt});
    bool lastStepRun = false;
    TIdleSteps steps({
        [] {
            TypeName(u"a.mp4");
            DesktopPress(VK_RETURN);
        },
        [] {
            EXPECT_TRUE(MessageBoxShown());
            // Answers No by its letter, sent as the key together with its character.
            DesktopPress('N', u"n");
        },
        [] {
            EXPECT_FALSE(MessageBoxShown());
            // The name is still in the field after No, so Return alone asks the same question
            // again.
            DesktopPress(VK_RETURN);
        },
        [&] {
            EXPECT_TRUE(MessageBoxShown());
            lastStepRun = true;
            // Return presses the default button of the box, which must be Yes for Execute to
            // succeed.
            DesktopPress(VK_RETURN);
        },
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_TRUE(lastStepRun) << "No kept the dialog open";
    EXPECT_EQ(dialog->FileName(), In(u"a.mp4"));
}

TEST_F(OwnFileDialog, FoldersOpenByTypingByDoubleClickAndBackspaceGoesUp) {
    TOpenDialog* dialog = Dialog();
    bool lastStepRun = false;
    TIdleSteps steps({
        [] {
            TypeName(u"sub");
            DesktopPress(VK_RETURN);
        },
        [&] {
            EXPECT_EQ(Shown()->Folder(), In(u"sub"));
            // Opening a folder empties the name field; otherwise the next Return would enter "sub"
            // once more.
            EXPECT_EQ(Shown()->FileNameControl()->Text(), u"");
            EXPECT_TRUE(Listed().empty());
            Shown()->FileList()->SetFocus();
            DesktopPress(VK_BACK);
        },
        [&] {
            EXPECT_EQ(Shown()->Folder(), folder);
            // One point for both clicks, since two quick clicks at the same place make a double
            // click. After going up, "sub" is again the first entry.
            const POINT sub = ItemPoint(0);
            DesktopClick(sub);
            DesktopClick(sub);
        },
        [&] {
            EXPECT_EQ(Shown()->Folder(), In(u"sub"));
            // The button is the third way up, after Backspace in the step before.
            ClickOn(Shown()->UpButton());
        },
        [&] {
            EXPECT_EQ(Shown()->Folder(), folder);
            lastStepRun = true;
            // A full path accepts whatever the filter shows.
            TypeName(In(u"c.txt"));
            DesktopPress(VK_RETURN);
        },
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_TRUE(lastStepRun);
    EXPECT_EQ(dialog->FileName(), In(u"c.txt"));
}

TEST_F(OwnFileDialog, TheComboStyleOffersTheHistory) {
    TOpenDialog* dialog = Dialog();
    dialog->SetFileEditStyle(fsComboBox);
    dialog->HistoryList()->Add(In(u"B.MKV"));
    TIdleSteps steps({[] {
        // The combo style makes the name control a combo box, so the cast is also the check that
        // the style took effect.
        auto* combo = dynamic_cast<TComboBox*>(Shown()->FileNameControl());
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->Items()->Count(), 1);
        // The history holds a full path. Picking it fills the field, and Return accepts it like a
        // typed path.
        combo->SetItemIndex(0);
        DesktopPress(VK_RETURN);
    }});
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), In(u"B.MKV"));
}

TEST_F(OwnFileDialog, ThePlacesOfferTheUsersFoldersAndOpenThem) {
    // A configuration folder of the test's own, so that the places do not depend on the folders of
    // whoever runs it.
    const std::filesystem::path config = FreshTestFolder("filedialog-config");
    std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << In(u"sub").ToUtf8() << "\"\n";
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied, because setenv may make the pointer that getenv returned invalid.
    const std::string saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    TOpenDialog* dialog = Dialog();
    TIdleSteps steps({
        [&] {
            TListBox* places = Shown()->Places();
            EXPECT_EQ(places->Items()->Strings(0), u"主文件夹");
            const int videos = places->Items()->IndexOf(u"视频");
            ASSERT_GE(videos, 0);
            // PlaceFolders runs parallel to the items: the same index gives a place's caption and
            // its folder.
            EXPECT_EQ(Shown()->PlaceFolders()[size_t(videos)], In(u"sub"));
            EXPECT_GE(places->Items()->IndexOf(u"文件系统"), 0);
            places->SetFocus();
            // Starts one place above and lets the Down key make the move, so the folder opens
            // through a change made by the keyboard. The index cannot be negative, as the home
            // folder holds place 0.
            places->SetItemIndex(videos - 1);
            DesktopPress(VK_DOWN);
        },
        [&] {
            EXPECT_EQ(Shown()->Folder(), In(u"sub"));
            DesktopPress(VK_ESCAPE);
        },
    });
    EXPECT_FALSE(dialog->Execute());
    // The environment belongs to the whole process, so later tests need the old value back, or no
    // variable at all if there was none.
    if (before) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(OwnFileDialog, EntriesAndPlacesShowTheThemesPictureElseOurArtwork) {
    const std::vector<uint32_t> ownFile = TakeIconPixels(ArtworkIcon(TFileIconKind::File, 16));
    const std::vector<uint32_t> ownFolder = TakeIconPixels(ArtworkIcon(TFileIconKind::Folder, 16));
    const auto stock = [](LPCWSTR name) { return TakeIconPixels(TStockIconTheme::Stock(name, 16)); };
    // With the theme, "c.txt" and the root fall back to the dialog's own pictures because the
    // theme returns null for them. Without a theme every entry and place checked here does.
    const struct {
        bool themed;
        std::vector<std::vector<uint32_t>> entries; // sub, a.mp4, B.MKV, c.txt
        std::vector<uint32_t> home, root;
    } cases[] = {
        {true, {stock(IDI_INFORMATION), stock(IDI_ERROR), stock(IDI_WARNING), ownFile}, stock(IDI_QUESTION), ownFolder},
        {false, {ownFolder, ownFile, ownFile, ownFile}, ownFolder, ownFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.themed ? "themed" : "no theme");
        TStockIconTheme theme;
        // The theme is a local of this round and is installed by pointer. The previous one is put
        // back below, before the local goes away.
        IFileIconTheme* const previous = SetFileIconTheme(c.themed ? &theme : nullptr);
        TOpenDialog* dialog = Dialog();
        // The second filter, which also lists "c.txt", the entry the theme has no picture for.
        dialog->SetFilterIndex(2);
        TIdleSteps steps({[&] {
            TListItems* items = Shown()->FileList()->Items();
            ASSERT_EQ(Listed(), (std::vector<String>{u"sub", u"a.mp4", u"B.MKV", u"c.txt"}));
            for (int i = 0; i < items->Count(); ++i)
                EXPECT_EQ(ImagePixels(Shown()->Icons(), items->Item(i)->ImageIndex()), c.entries[size_t(i)]) << i;
            TListBox* places = Shown()->Places();
            EXPECT_EQ(ImagePixels(Shown()->Icons(), Shown()->PlaceImage(0)), c.home);
            const int root = places->Items()->IndexOf(u"文件系统");
            ASSERT_GE(root, 0);
            EXPECT_EQ(ImagePixels(Shown()->Icons(), Shown()->PlaceImage(root)), c.root);
            DesktopPress(VK_ESCAPE);
        }});
        EXPECT_FALSE(dialog->Execute());
        SetFileIconTheme(previous);
    }
}

TEST_F(OwnFileDialog, ResizingKeepsTheButtonsRightAndGivesTheListTheRoom) {
    TOpenDialog* dialog = Dialog();
    TIdleSteps steps({[] {
        TFileDialogForm* form = Shown();
        EXPECT_EQ(form->BorderStyle(), bsSizeable);
        // Distance from the control's right edge to that of the form's client area. It goes
        // through screen coordinates, so it holds even if the control sits inside another one.
        const auto rightGap = [form](TControl* c) {
            return form->ClientWidth() - form->ScreenToClient(c->ClientToScreen({c->Width(), 0})).X;
        };
        const int okGap = rightGap(form->OkButton()), cancelGap = rightGap(form->CancelButton());
        const int listWidth = form->FileList()->Width(), listHeight = form->FileList()->Height();
        // The new layout is in place when SetBounds returns, so the checks can follow in the same
        // step.
        form->SetBounds(form->Left(), form->Top(), form->Width() + 200, form->Height() + 100);
        EXPECT_EQ(rightGap(form->OkButton()), okGap);
        EXPECT_EQ(rightGap(form->CancelButton()), cancelGap);
        EXPECT_EQ(form->FileList()->Width(), listWidth + 200);
        EXPECT_EQ(form->FileList()->Height(), listHeight + 100);
        // 440 before and 640 after: the name field takes all of the 200 added, while the buttons
        // keep their size and move.
        EXPECT_EQ(form->FileNameControl()->Width(), 640 - 104 - 96 + 200);
        DesktopPress(VK_ESCAPE);
    }});
    EXPECT_FALSE(dialog->Execute());
}

TEST_F(OwnFileDialog, StartFoldersThatDoNotExistStartAtTheLastFolderOrHome) {
    // The remembered folder outlives a dialog, so it is cleared first; the home folder is then
    // what remains when a start folder cannot be used.
    RememberFileDialogFolder(String());
    // An existing initial folder comes back without its trailing slash. With no initial folder,
    // the folder of the file name is used. Windows paths and missing folders lead to the home
    // folder.
    const struct {
        const char* name;
        String initial, fileName, expected;
    } cases[] = {
        {"an existing folder", folder + u"/sub/", u"", In(u"sub")},
        {"a Windows path", u"C:\\conversion", u"", HomeFolder()},
        {"the root of a drive", u"\\", u"", HomeFolder()},
        {"the folder of the file name", u"", In(u"a.mp4"), folder},
        {"a missing folder", In(u"none"), u"", HomeFolder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileDialogStartFolder(c.initial, c.fileName), c.expected);
    }
    // With a folder remembered, it takes the place of the home folder, both when nothing is given
    // and when the given folder cannot be used.
    RememberFileDialogFolder(In(u"sub"));
    EXPECT_EQ(FileDialogStartFolder(u"", u""), In(u"sub"));
    EXPECT_EQ(FileDialogStartFolder(u"C:\\conversion", u""), In(u"sub"));
    // Cleared again, so that dialogs in later tests do not start in "sub".
    RememberFileDialogFolder(String());
}

} // namespace
