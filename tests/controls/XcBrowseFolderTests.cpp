/*
 * Tests the folder dialog at two levels. The plain tests call the option, placement and filter
 * functions directly, without showing a dialog. The fixture tests run the real modal dialog: Run
 * hands a list of steps to the owner form, which performs one each time the dialog waits for
 * input, so the step lambdas execute inside Execute. A step normally ends by clicking OK or
 * Cancel, because the dialog would otherwise stay up after the last step and fail the test. What
 * the dialog reported through its events is collected in locals and compared after Run returns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/XcBrowseFolderFixture.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/input/Input.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

// The result depends on the old options as well as the written ones, because a rule reacts to what
// was added or removed. In rows 3 and 5 the usage hint and the edit box are both written over the
// new style, and the one that was not there before wins. In the first row the written set lacks
// the new style, which counts as taking it away: the urls go, but the files, edit box and new
// style they bring stay.
TEST(XcBrowseOptionsTest, WritingOptionsKeepsThemConsistent) {
    const TOptionsDir initial{odStatusAvailable, odNewDialogStyle};
    struct Case {
        const char* rule;
        TOptionsDir old, written, result;
    } const cases[] = {
        {"urls added over the initial options: new style counts as removed", initial, {odIncludeUrls},
         {odIncludeFiles, odEditBox, odNewDialogStyle}},
        {"usage hint and edit box over the initial options", initial, {odUsageHint, odEditBox}, {odNewDialogStyle}},
        {"1: urls bring files, edit box and new style", {odNewDialogStyle}, {odNewDialogStyle, odIncludeUrls},
         {odNewDialogStyle, odIncludeUrls, odIncludeFiles, odEditBox}},
        {"2: shareable brings new style", {}, {odShareable}, {odShareable, odNewDialogStyle}},
        {"3: usage hint drops the edit box", {odEditBox, odNewDialogStyle}, {odEditBox, odNewDialogStyle, odUsageHint},
         {odNewDialogStyle, odUsageHint}},
        {"4: validate brings the edit box", {}, {odValidate}, {odValidate, odEditBox}},
        {"5: an edit box drops the usage hint", {odUsageHint, odNewDialogStyle},
         {odUsageHint, odNewDialogStyle, odEditBox}, {odNewDialogStyle, odEditBox}},
        {"6: no edit box, no urls and no validation", {odEditBox, odValidate, odIncludeUrls, odIncludeFiles, odNewDialogStyle},
         {odValidate, odIncludeUrls, odIncludeFiles, odNewDialogStyle}, {odIncludeFiles, odNewDialogStyle}},
        {"7: old style takes urls, shareable and usage hint", {odNewDialogStyle, odShareable, odUsageHint},
         {odShareable, odUsageHint}, {}},
        {"8: no files, no urls", {odIncludeFiles, odIncludeUrls, odEditBox, odNewDialogStyle},
         {odIncludeUrls, odEditBox, odNewDialogStyle}, {odEditBox, odNewDialogStyle}},
        {"9: without an edit box urls and validation go", {}, {odStatusAvailable}, {odStatusAvailable}},
    };
    // The function takes the written options first and the old ones second, the reverse of the
    // order in the table.
    for (const Case& c : cases) EXPECT_EQ(ResolveBrowseOptions(c.written, c.old), c.result) << c.rule;

    TXcBrowseForFolderDialog dialog(nullptr);
    EXPECT_EQ(dialog.Options(), initial);
    // The setter must apply the same rules against the dialog's current options, so this repeats
    // the first row of the table.
    dialog.SetOptions({odIncludeUrls});
    EXPECT_EQ(dialog.Options(), (TOptionsDir{odIncludeFiles, odEditBox, odNewDialogStyle}));
    EXPECT_EQ(BrowseFlagsOf(initial), UINT(BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE));
    EXPECT_EQ(BrowseOptionsForShell({odUsageHint, odEditBox}, 0x40000), TOptionsDir{});
}

// The work area is 1600 x 860 and starts at (40, 20). Centring a 400 x 300 client gives offsets of
// (1600 - 400) / 2 = 600 and (860 - 300) / 2 = 280. Positions at the right or bottom edge also
// leave room for the frame and caption, which the client size does not include, while the centred
// ones ignore them.
TEST(XcBrowsePlacementTest, PositionsLieWithinTheWorkArea) {
    const TRect area{40, 20, 1640, 880};
    const TSize client{400, 300};
    const int frameX = GetSystemMetrics(SM_CXDLGFRAME), frameY = GetSystemMetrics(SM_CYDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        TXcFolderPos position;
        TPoint at;
    } const cases[] = {
        {TXcFolderPos::fpScreenCenter, {40 + 600, 20 + 280}},
        {TXcFolderPos::fpFormCenter, {100 + (500 - 400) / 2, 100 + (400 - 300) / 2}},
        {TXcFolderPos::fpTopLeft, {40, 20}},
        {TXcFolderPos::fpTopRight, {1640 - 400 - frameX, 20}},
        {TXcFolderPos::fpBottomLeft, {40, 880 - 300 - caption - frameY}},
        {TXcFolderPos::fpBottomRight, {1640 - 400 - frameX, 880 - 300 - caption - frameY}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowseDialogPlace(c.position, area, client, {100, 100, 600, 500}), std::optional<TPoint>(c.at))
            << int(c.position);
    // The default position gives no point at all, which differs from a point at the origin.
    EXPECT_EQ(BrowseDialogPlace(TXcFolderPos::fpDefault, area, client, {}), std::nullopt);
}

TEST_F(XcBrowseFolderTest, ADirectoryOpensSelectedOkChoosesItAndCancelKeepsIt) {
    const String folder = MakeFolder(u"视频 文件");
    const String other = MakeFolder(u"other");
    TXcBrowseForFolderDialog dialog(owner);
    dialog.SetDirectory(folder);
    std::vector<String> changes;
    dialog.OnChange = [&](TObject*, const String& path) { changes.push_back(path); };
    EXPECT_TRUE(Run(dialog, {[](HWND d) { XcClickDialogButton(d, IDOK); }}));
    EXPECT_EQ(dialog.Directory(), folder);
    EXPECT_EQ(dialog.DisplayName(), String(u"视频 文件"));
    ASSERT_FALSE(changes.empty());
    // The preset folder is reported as the first change although the step only clicks OK, so
    // opening with a directory counts as selecting it.
    EXPECT_EQ(changes.front(), folder);

    // Cancel must return false and leave the directory as it was set, not fall back to the one
    // chosen in the first run.
    dialog.SetDirectory(other);
    EXPECT_FALSE(Run(dialog, {[](HWND d) { XcClickDialogButton(d, IDCANCEL); }}));
    EXPECT_EQ(dialog.Directory(), other);
}

// A new dialog has both odStatusAvailable and odNewDialogStyle. The new style has no status
// control, so the status text is joined to the title with a CR. With an empty title the status
// stands alone, without a leading CR, and without the new style the prompt leaves the status out.
TEST_F(XcBrowseFolderTest, WithTheNewStyleTheStatusTextIsTheSecondLineOfThePrompt) {
    TXcBrowseForFolderDialog dialog(owner);
    dialog.SetTitle(u"选择输出文件夹");
    dialog.SetStatusText(u"状态");
    Run(dialog, {[](HWND d) {
        EXPECT_EQ(XcWindowText(GetDlgItem(d, IDC_BROWSE_PROMPT)), String(u"选择输出文件夹\r状态"));
        EXPECT_EQ(GetDlgItem(d, IDC_BROWSE_STATUS), nullptr) << "no status line";
        XcClickDialogButton(d, IDCANCEL);
    }});
    EXPECT_EQ(BrowsePrompt(u"", u"状态", {odNewDialogStyle}), String(u"状态"));
    EXPECT_EQ(BrowsePrompt(u"T", u"S", {odStatusAvailable}), String(u"T"));
}

TEST_F(XcBrowseFolderTest, ARefusedFolderDisablesOkAndAFailedValidationCanKeepTheDialogOpen) {
    const String folder = MakeFolder(u"x");
    TXcBrowseForFolderDialog dialog(owner);
    dialog.SetDirectory(folder);
    dialog.OnAcceptChange = [](TObject*, const String&, bool& accept) { accept = false; };
    Run(dialog, {[](HWND d) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        XcClickDialogButton(d, IDCANCEL);
    }});

    // The refusing handler has to go first, since it would keep OK disabled in the second half as
    // well.
    dialog.OnAcceptChange = nullptr;
    dialog.SetOptions(dialog.Options() + TOptionsDir{odEditBox});
    std::vector<String> failed;
    dialog.OnValidateFailed = [&](TObject*, const String& text, bool& canClose) {
        failed.push_back(text);
        canClose = false;
    };
    HWND shown = nullptr;
    // The first step types a folder that does not exist and clicks OK; canClose = false must keep
    // the dialog up. The second step runs only if the dialog waits for input again, and Run
    // reports it as left over if the dialog closed. Cancel must not validate again, so a single
    // failure is expected.
    Run(dialog, {[&](HWND d) {
                     shown = d;
                     SetWindowTextW(GetDlgItem(d, IDC_BROWSE_EDIT), u"/no/such/folder");
                     XcClickDialogButton(d, IDOK);
                 },
                 [&](HWND d) {
                     EXPECT_EQ(d, shown) << "still open";
                     XcClickDialogButton(d, IDCANCEL);
                 }});
    EXPECT_EQ(failed, std::vector<String>{u"/no/such/folder"});
}

// The texts of the root item's children in the dialog's tree.
std::vector<String> XcRootChildTexts(HWND dialog) {
    const HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
    const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    std::vector<String> texts;
    // Asks for the first child and then for next siblings until the tree returns null, so only
    // direct children of the root are read, in display order.
    for (auto child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(root)));
         child; child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child)))) {
        char16_t text[MAX_PATH] = {};
        TVITEMW fields;
        // The mask tells the tree which fields are valid: TVIF_HANDLE for the item to look up,
        // TVIF_TEXT for the buffer to fill. The remaining fields stay unset.
        fields.mask = TVIF_TEXT | TVIF_HANDLE;
        fields.hItem = child;
        fields.pszText = text;
        fields.cchTextMax = MAX_PATH;
        SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&fields));
        texts.push_back(text);
    }
    return texts;
}

// Files can be listed through the option or through the enumeration event, and both ways must end
// in the same tree. The told column is what the event receives before its handler changes it, so
// the third row is told folders only and still shows c.txt.
TEST_F(XcBrowseFolderTest, TheFilterEventsChooseWhatTheStandardDialogListsWithAndWithoutFiles) {
    const String root = MakeFolder(u"根");
    for (const char16_t* folder : {u"根/a", u"根/b"}) MakeFolder(folder);
    for (const char16_t* file : {u"根/c.txt", u"根/d.txt"}) MakeFile(file);
    const struct {
        const char* name;
        bool includeFiles, widen; // widen: OnGetEnumFlags adds the files
        TXcBrowsableObjectClasses told;
        std::vector<String> shown;
    } cases[] = {
        {"folders", false, false, {ocFolders}, {u"a"}},
        {"with the option", true, false, {ocFolders, ocNonFolders}, {u"a", u"c.txt"}},
        {"widened by the event", false, true, {ocFolders}, {u"a", u"c.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXcBrowseForFolderDialog dialog(owner);
        dialog.SetRootDirectoryPath(root);
        if (c.includeFiles) dialog.SetOptions(dialog.Options() + TOptionsDir{odIncludeFiles});
        std::vector<String> asked;
        std::vector<std::pair<String, TXcBrowsableObjectClasses>> listings;
        dialog.OnShouldShow = [&](TObject* sender, const String& item, bool& show) {
            EXPECT_EQ(sender, &dialog);
            EXPECT_TRUE(show) << "shown unless the handler says otherwise";
            asked.push_back(item);
            // Hides one folder and one file, so the filter is seen to work on both kinds.
            show = !item.ends_with(u"/b") && !item.ends_with(u"/d.txt");
        };
        dialog.OnGetEnumFlags = [&](TObject*, const String& folder, TXcBrowsableObjectClasses& classes) {
            // Noted before the classes are widened; the other way round the third row would record
            // the handler's own change.
            listings.push_back({folder, classes});
            if (c.widen) classes.Include(ocNonFolders);
        };
        Run(dialog, {[&](HWND d) {
            char16_t cls[64] = {};
            GetClassNameW(d, cls, 64);
            EXPECT_EQ(String(cls), String(u"#32770"));
            EXPECT_EQ(XcRootChildTexts(d), c.shown);
            XcClickDialogButton(d, IDCANCEL);
        }});
        // One entry means the root was enumerated once and no subfolder was.
        EXPECT_EQ(listings, (std::vector<std::pair<String, TXcBrowsableObjectClasses>>{{root, c.told}}));
        // The order of the questions is not under test, so the paths are sorted before the
        // comparison. Hidden items belong to the expected list too, since the filter has to be
        // asked before it can hide them, while files appear only when the listing includes them.
        std::sort(asked.begin(), asked.end());
        std::vector<String> listed{root + u"/a", root + u"/b"};
        if (c.includeFiles || c.widen) listed.insert(listed.end(), {root + u"/c.txt", root + u"/d.txt"});
        EXPECT_EQ(asked, listed) << "each item listed, once";
    }
}

// No position is set, so this checks the default. The fixture's work area runs from 40 to 1600 and
// from 0 to 860. The centring uses the client size, not the window's: a client 400 wide would put
// the window at 40 + 1160 / 2 = 620.
TEST_F(XcBrowseFolderTest, ScreenCentreLiesWithinAWorkAreaStartingAtForty) {
    TXcBrowseForFolderDialog dialog(owner);
    Run(dialog, {[](HWND d) {
        RECT window{}, client{};
        GetWindowRect(d, &window);
        GetClientRect(d, &client);
        EXPECT_EQ(window.left, 40 + (1560 - client.right) / 2);
        EXPECT_EQ(window.top, (860 - client.bottom) / 2);
        XcClickDialogButton(d, IDCANCEL);
    }});
}

TEST_F(XcBrowseFolderTest, AHelpContextAddsAHelpButtonThatKeepsItsDistanceFromTheBottom) {
    TXcBrowseForFolderDialog dialog(owner);
    dialog.SetHelpContext(12);
    // Measures from the button's top edge to the bottom of the client area. GetWindowRect answers
    // in screen coordinates, so the corner is converted before the two are compared.
    const auto fromBottom = [](HWND d) {
        RECT client{}, button{};
        GetClientRect(d, &client);
        HWND help = GetDlgItem(d, TXcBrowseForFolderDialog::kHelpButtonId);
        GetWindowRect(help, &button);
        POINT p{button.left, button.top};
        ScreenToClient(d, &p);
        return client.bottom - p.y;
    };
    Run(dialog, {[&](HWND d) {
        HWND help = GetDlgItem(d, TXcBrowseForFolderDialog::kHelpButtonId);
        // Leaves the step at once when the button is missing. The dialog is then still up, and the
        // owner form cancels it at the next wait.
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(XcWindowText(help), String(u"&Help"));
        const int before = fromBottom(d);
        RECT window{};
        GetWindowRect(d, &window);
        // Makes the dialog 60 wider and 80 higher without moving it. A button that kept its place
        // from the top would now be 80 further from the bottom.
        SetWindowPos(d, nullptr, 0, 0, window.right - window.left + 60, window.bottom - window.top + 80,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(fromBottom(d), before);
        XcClickDialogButton(d, IDCANCEL);
    }});
}

// While the dialog is up its owner is disabled. Afterwards only windows the dialog disabled itself
// may be enabled again; enabling them all would wake the one that was already off.
TEST_F(XcBrowseFolderTest, AWindowDisabledBeforeTheDialogIsStillDisabledAfterIt) {
    TForm* behind = ShownForm({50, 50, 300, 200});
    EnableWindow(behind->Handle(), FALSE);
    TXcBrowseForFolderDialog dialog(owner);
    Run(dialog, {[&](HWND d) {
        EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
        XcClickDialogButton(d, IDCANCEL);
    }});
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(IsWindowEnabled(behind->Handle())) << "disabled before, disabled after";
}

} // namespace

namespace {

// The filter methods are called directly here. S_OK shows an item and S_FALSE hides it. An
// exception in the handler must not leave the method, so it comes back as E_UNEXPECTED.
TEST(XcBrowseFilterTest, TheFilterAnswersThroughItsEventsAndAnErrorIsUnexpected) {
    TXcBrowseForFolderDialog dialog(nullptr);
    EXPECT_EQ(dialog.ShouldShow(u"/tmp"), S_OK) << "shown without a handler";
    dialog.OnShouldShow = [](TObject*, const String& item, bool& show) { show = item != u"/tmp/hidden"; };
    EXPECT_EQ(dialog.ShouldShow(u"/tmp/hidden"), S_FALSE);
    EXPECT_EQ(dialog.ShouldShow(u"/tmp/shown"), S_OK);
    dialog.OnShouldShow = [](TObject*, const String&, bool&) { throw Exception(u"broken"); };
    EXPECT_EQ(dialog.ShouldShow(u"/tmp"), E_UNEXPECTED);

    // The flags go in and out through the same variable. 0x20 and 0x80 reach the handler as
    // ocFolders and ocIncludeHidden, and the ocNonFolders it adds comes back as 0x40 beside them.
    DWORD flags = 0x20 | 0x80;
    std::vector<TXcBrowsableObjectClasses> seen;
    dialog.OnGetEnumFlags = [&](TObject*, const String&, TXcBrowsableObjectClasses& classes) {
        seen.push_back(classes);
        classes.Include(ocNonFolders);
    };
    EXPECT_EQ(dialog.GetEnumFlags(u"/tmp", flags), S_OK);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (TXcBrowsableObjectClasses{ocFolders, ocIncludeHidden}));
    EXPECT_EQ(flags, DWORD(0x20 | 0x40 | 0x80));
    // 0xFE0 has seven bits set, 0x20 through 0x800. Converting to classes and back must lose none
    // of them.
    EXPECT_EQ(EnumFlagsOf(BrowsableClassesOf(0xFE0)), DWORD(0xFE0));
}

} // namespace
