/*
 * Creates plain Win32 list views, a tree and combo boxes on a form, fills them with sample data
 * through window messages, and puts a skinning wrapper on each. The helpers make and fill one
 * control at a time and return its handle; the constructor keeps the handles in TControls, sets
 * the form's font and only then creates the wrappers. DropDown and EditTreeLabel act on the stored
 * handles by message. Release detaches the wrappers, and the destructor calls it before destroying
 * the image lists.
 */
#include "SkinningListsForm.h"

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/imagelist/ImageList.h"
#include "skinning/wrappers/ComboBoxWnd.h"
#include "skinning/wrappers/ListViewWnd.h"
#include "skinning/wrappers/TreeViewWnd.h"

namespace {

constexpr int kMargin = 20;

// Appends the decimal digits of n; they are plain ASCII, so widening each char to char16_t is
// exact.
std::u16string Numbered(const char16_t* what, int n) {
    const std::string number = std::to_string(n);
    return what + std::u16string(number.begin(), number.end());
}

// Makes a visible child with an empty caption; r is in the parent's client coordinates, and its
// edges are turned into a width and height.
HWND Child(HWND parent, const char16_t* cls, DWORD style, DWORD exStyle, const TRect& r) {
    return CreateWindowExW(exStyle, cls, u"", WS_CHILD | WS_VISIBLE | style, r.Left, r.Top, r.Width(), r.Height(),
                           parent, nullptr, nullptr, nullptr);
}

// A report list view of media files: name, kind, length and size; sorted up by length.
HWND MediaList(HWND parent, const TRect& r) {
    const HWND list = Child(parent, u"SysListView32", LVS_REPORT, WS_EX_CLIENTEDGE, r);
    const struct {
        const char16_t* caption;
        int width, format;
    } columns[] = {{u"文件名", 170, LVCFMT_LEFT}, {u"类型", 70, LVCFMT_CENTER}, {u"时长", 80, LVCFMT_RIGHT},
                   {u"大小", 80, LVCFMT_RIGHT}};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        // pszText points to non-const text, so the caption is copied into a buffer that outlives
        // the send.
        std::u16string caption = columns[i].caption;
        column.pszText = caption.data();
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&column));
    }
    const HWND header = HWND(SendMessageW(list, LVM_GETHEADER, 0, 0));
    HDITEMW sorted{};
    sorted.mask = HDI_FORMAT;
    // The format is read before the arrow is added, because setting HDI_FORMAT replaces the whole
    // value and would lose the right alignment. Index 2 is the length column; the flag draws an
    // arrow and moves no rows.
    SendMessageW(header, HDM_GETITEMW, 2, LPARAM(&sorted));
    sorted.fmt |= HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, 2, LPARAM(&sorted));
    for (int i = 0; i < 30; ++i) {
        // Row i = 4, for example, reads 假期 视频 5.mp4, 视频, 00:04:30 and 40 MB; i % 10 keeps the
        // varying digit of the length to one place.
        std::u16string texts[] = {Numbered(u"假期 视频 ", i + 1) + u".mp4", i % 3 ? u"视频" : u"音频",
                                  Numbered(u"00:0", i % 10) + u":30", Numbered(u"", 12 + 7 * i) + u" MB"};
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = texts[0].data();
        // The row has to exist before its other columns can take text, so column 0 is inserted
        // first.
        SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
        for (int sub = 1; sub < 4; ++sub) {
            LVITEMW text{};
            text.iSubItem = sub;
            text.pszText = texts[sub].data();
            SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(i), LPARAM(&text));
        }
    }
    return list;
}

// Four coloured squares of Side pixels, the pictures of the lists' items.
HIMAGELIST Squares(int side) {
    // Starts empty and grows by four; no mask is asked for, hence the null mask passed to
    // ImageList_Add.
    const HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR24, 0, 4);
    for (const TColor colour : {TColor(0x2060D0), TColor(0x30A040), TColor(0xC04080), TColor(0x10A0E0)}) {
        TBitmap square;
        square.SetPixelFormat(pf24bit);
        square.SetSize(side, side);
        square.Canvas()->Brush()->SetColor(colour);
        square.Canvas()->FillRect(TRect{0, 0, side, side});
        ImageList_Add(images, square.Handle(), nullptr); // the list keeps a copy
    }
    return images;
}

// A list view of Style (icon, small-icon or list view) holding a dozen files, the third one selected.
HWND FileList(HWND parent, DWORD style, const TRect& r, HIMAGELIST normal, HIMAGELIST small) {
    const HWND list = Child(parent, u"SysListView32", style | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, r);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(normal));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(small));
    for (int i = 0; i < 12; ++i) {
        std::u16string caption = Numbered(u"影片 ", i + 1) + (i % 2 ? u".mp4" : u".avi");
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.iImage = i % 4;
        item.pszText = caption.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item));
    }
    LVITEMW selected{};
    // Only the bits named in stateMask change; the index sent with the message is zero-based, so 2
    // is the third item.
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 2, LPARAM(&selected));
    return list;
}

// Adds the caption after the parent's existing children and returns the new handle, which can
// serve as the parent of the next level; TVI_ROOT makes a top-level item.
HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const std::u16string& caption) {
    std::u16string text = caption;
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = text.data();
    return HTREEITEM(SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
}

// A tree of categories, the first two open.
HWND CategoryTree(HWND parent, const TRect& r) {
    const HWND tree = Child(parent, u"SysTreeView32", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
                            WS_EX_CLIENTEDGE, r);
    const char16_t* const kinds[] = {u"已完成", u"转换中", u"失败", u"等待中"};
    for (int k = 0; k < 4; ++k) {
        const HTREEITEM kind = AddTreeItem(tree, TVI_ROOT, kinds[k]);
        // Task numbers run on across the categories: k = 1 gives 5 to 8, k = 3 gives 13 to 16.
        for (int i = 1; i <= 4; ++i) AddTreeItem(tree, kind, Numbered(u"任务 ", k * 4 + i));
        // Expanded after the children are in, since an item without children has nothing to open.
        if (k < 2) SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(kind));
    }
    return tree;
}

// Fills a combo box in the order listed and selects the first entry. For the two dropping styles
// the height in r includes the list that drops down, not just the closed box.
HWND Combo(HWND parent, DWORD style, const TRect& r) {
    const HWND combo = Child(parent, u"COMBOBOX", style | WS_VSCROLL, 0, r);
    const char16_t* const profiles[] = {u"MP4 视频", u"AVI 视频", u"MP3 音频", u"手机 竖屏", u"DVD 光盘", u"GIF 动画",
                                        u"WAV 音频", u"MKV 视频", u"平板 电脑", u"网页 视频"};
    for (const char16_t* profile : profiles) SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(profile));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return combo;
}

} // namespace

// Keeps the window handles and wrappers out of the header, which then needs no Win32 types.
struct TSkinningListsForm::TControls {
    HWND List = nullptr, Tree = nullptr;
    // Icon, list and small-icon views, and the pictures they share.
    std::vector<HWND> Views;
    HIMAGELIST NormalImages = nullptr, SmallImages = nullptr;
    std::vector<HWND> Combos;
    std::vector<TacMainWnd*> Wrappers;
};

TSkinningListsForm::TSkinningListsForm(TsSkinManager* manager) : controls_(std::make_unique<TControls>()) {
    form_ = Application().CreateForm<TForm>();
    form_->SetCaption(u"窗口皮肤：列表、树与组合框");
    form_->SetBounds(10, 10, 1000, 600);
    form_->Show();
    const HWND parent = form_->Handle();
    controls_->List = MediaList(parent, TRect{kMargin, kMargin, kMargin + 440, kMargin + 300});
    controls_->Tree = CategoryTree(parent, TRect{480, kMargin, 480 + 240, kMargin + 300});
    controls_->NormalImages = Squares(32);
    controls_->SmallImages = Squares(16);
    const struct {
        DWORD style;
        TRect place;
    } views[] = {{LVS_ICON, TRect{740, kMargin, 980, 180}},
                 {LVS_LIST, TRect{740, 190, 980, kMargin + 300}},
                 {LVS_SMALLICON, TRect{700, 350, 980, 580}}};
    for (const auto& v : views)
        controls_->Views.push_back(FileList(parent, v.style, v.place, controls_->NormalImages, controls_->SmallImages));
    // DropDown opens the first combo, so the drop-down list style has to stay at the front.
    const DWORD styles[] = {CBS_DROPDOWNLIST, CBS_DROPDOWN, CBS_SIMPLE};
    for (int i = 0; i < 3; ++i) {
        // The left edges come to 20, 250 and 480; the last box ends at 680, clear of the
        // small-icon view that starts at 700.
        const int left = kMargin + i * 230;
        const int height = styles[i] == CBS_SIMPLE ? 160 : 200;
        controls_->Combos.push_back(Combo(parent, styles[i], TRect{left, 350, left + 200, 350 + height}));
    }
    // The form's font, as an application gives its controls.
    const HFONT font = form_->Font()->Handle();
    // Controls made by CreateWindowExW use the system font until WM_SETFONT; TRUE asks for an
    // immediate redraw.
    for (const HWND control : {controls_->List, controls_->Tree}) SendMessageW(control, WM_SETFONT, WPARAM(font), TRUE);
    for (const HWND view : controls_->Views) SendMessageW(view, WM_SETFONT, WPARAM(font), TRUE);
    for (const HWND combo : controls_->Combos) SendMessageW(combo, WM_SETFONT, WPARAM(font), TRUE);

    std::vector<TacMainWnd*>& wrappers = controls_->Wrappers;
    wrappers.push_back(new TacListViewWnd(controls_->List, nullptr, manager, u"EDIT"));
    wrappers.push_back(new TacTreeViewWnd(controls_->Tree, nullptr, manager, u"EDIT"));
    for (const HWND view : controls_->Views) wrappers.push_back(new TacListViewWnd(view, nullptr, manager, u"EDIT"));
    for (const HWND combo : controls_->Combos) wrappers.push_back(new TacComboBoxWnd(combo, nullptr, manager, u"COMBOBOX"));
}

TSkinningListsForm::~TSkinningListsForm() {
    Release();
    ImageList_Destroy(controls_->NormalImages);
    ImageList_Destroy(controls_->SmallImages);
}

void TSkinningListsForm::DropDown() { SendMessageW(controls_->Combos.front(), CB_SHOWDROPDOWN, TRUE, 0); }

void TSkinningListsForm::EditTreeLabel() {
    const HWND tree = controls_->Tree;
    // Walks from the first top-level item 已完成 to its first child 任务 1 and on to the sibling 任务 2.
    const auto first = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    const auto child = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(first)));
    const auto second = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child)));
    SendMessageW(tree, TVM_EDITLABELW, 0, LPARAM(second));
}

void TSkinningListsForm::Release() {
    for (TacMainWnd*& wrapper : controls_->Wrappers) DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
    // Dropping the pointers keeps a second Release, such as the destructor's, from detaching the
    // same wrappers again.
    controls_->Wrappers.clear();
}
