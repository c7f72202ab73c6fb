/*
 * Hosts tree views in a popup whose WM_NOTIFY answerer both records what the trees send and
 * decides the reply. A test sets the answering members first, sends messages or input through the
 * helpers, then reads the records. Label edits and custom-draw stages have lists of their own, and
 * text, image and child requests go to a callback. The records grow until a test clears them, so
 * clear them just before the step whose notifications are to be compared.
 */
#pragma once
// Tree views inside a parent that keeps a copy of every tree notification
// and may refuse the vetoable ones.

#include <set>

#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/paint/Composite.h"
#include "../WindowFixture.h"

// Holds copies, because the notification structure is the sender's and may be gone once the answer
// is returned. For codes other than the five tree codes tested in SetUp, the action is 0 and both
// items are null.
struct TTreeViewNote {
    UINT code;
    UINT action;
    HTREEITEM oldItem;
    HTREEITEM newItem;
};

// A label-editing notification: its item, the text it carried ("<null>" for
// none) and the edit TVM_GETEDITCONTROL answered while it was asked.
struct TLabelEditNote {
    UINT code;
    HTREEITEM item;
    String text;
    HWND edit;
};

class TreeViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent = Create(WS_POPUP | WS_VISIBLE, {100, 100, 400, 400});
        Answer(parent, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            TTreeViewNote note{header->code, 0, nullptr, nullptr};
            // These five codes carry an NMTREEVIEWW. Other codes may come with a smaller
            // structure, so nothing past the NMHDR is read for them.
            const bool treeNote = header->code == TVN_SELCHANGINGW || header->code == TVN_SELCHANGEDW ||
                                  header->code == TVN_ITEMEXPANDINGW || header->code == TVN_ITEMEXPANDEDW ||
                                  header->code == TVN_DELETEITEMW;
            if (treeNote) {
                const auto* tree = reinterpret_cast<const NMTREEVIEWW*>(lParam);
                note = {header->code, tree->action, tree->itemOld.hItem, tree->itemNew.hItem};
            }
            if (header->code == TVN_GETDISPINFOW && dispInfo) {
                dispInfo(*reinterpret_cast<NMTVDISPINFOW*>(lParam));
                return 0;
            }
            if (header->code == TVN_BEGINLABELEDITW || header->code == TVN_ENDLABELEDITW) {
                const auto& info = *reinterpret_cast<const NMTVDISPINFOW*>(lParam);
                // Asked from inside the notification, so the record shows whether the edit can be
                // reached while the parent is still deciding.
                const HWND edit = reinterpret_cast<HWND>(SendMessageW(header->hwndFrom, TVM_GETEDITCONTROL, 0, 0));
                labelEdits.push_back({header->code, info.item.hItem,
                                      info.item.pszText ? String(info.item.pszText) : String(u"<null>"), edit});
                // The end of an edit returns here: nonzero lets the tree take the text. The
                // beginning falls through, so it also lands in notes and can be vetoed through
                // refused.
                if (header->code == TVN_ENDLABELEDITW) return LRESULT(acceptLabels ? 1 : 0);
            }
            if (header->code == NM_CUSTOMDRAW) {
                const auto& draw = *reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
                drawStages.push_back(draw.dwDrawStage);
                return customDraw ? customDraw(draw) : CDRF_DODEFAULT;
            }
            if (header->code != TVN_GETDISPINFOW) notes.push_back(note);
            // For the vetoable codes nonzero means no. TVN_SELCHANGINGW in refused, for example,
            // keeps the selection where it was.
            return LRESULT(refused.contains(header->code) ? 1 : 0);
        });
    }

    // R holds corners in the parent's client coordinates, not a size: the default gives a tree 200
    // wide and 100 high.
    HWND Tree(DWORD style, RECT r = {10, 10, 210, 110}, int id = 5) {
        return CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, parent, reinterpret_cast<HMENU>(uintptr_t(id)),
                               nullptr, nullptr);
    }
    static HTREEITEM Insert(HWND tree, HTREEITEM parentItem, const char16_t* text, HTREEITEM after = TVI_LAST,
                            LPARAM param = 0) {
        TVINSERTSTRUCTW insert{};
        insert.hParent = parentItem;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char16_t*>(text);
        insert.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    static HTREEITEM Next(HWND tree, UINT code, HTREEITEM item = nullptr) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    static String Text(HWND tree, HTREEITEM item) {
        char16_t buffer[64] = {};
        TVITEMW fields{};
        fields.mask = TVIF_TEXT;
        fields.hItem = item;
        fields.pszText = buffer;
        fields.cchTextMax = 64;
        if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields))) return u"<none>";
        return buffer;
    }
    static String SelectedText(HWND tree) {
        const HTREEITEM caret = Next(tree, TVGN_CARET);
        return caret ? Text(tree, caret) : String(u"<none>");
    }
    static bool Expanded(HWND tree, HTREEITEM item) {
        TVITEMW fields{};
        fields.mask = TVIF_STATE;
        fields.hItem = item;
        fields.stateMask = TVIS_EXPANDED;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
        return fields.state & TVIS_EXPANDED;
    }
    // TVM_GETITEMRECT takes the item handle in the first bytes of the rectangle it is to fill. On
    // failure those bytes would still hold the handle, so a fresh zero rectangle is returned
    // instead.
    static RECT ItemRect(HWND tree, HTREEITEM item, bool textOnly) {
        RECT rect{};
        *reinterpret_cast<HTREEITEM*>(&rect) = item;
        if (!SendMessageW(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect))) return RECT{};
        return rect;
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const TTreeViewNote& n : notes) codes.push_back(n.code);
        return codes;
    }
    static COLORREF ScreenPixel(HWND hwnd, int x, int y) {
        const POINT pt = ScreenPoint(hwnd, x, y);
        const TDesktopImage image = ComposeDesktop(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1});
        const uint32_t argb = image.Pixel(pt.x, pt.y);
        // The pixel is ARGB while a COLORREF keeps red in its low byte: 0xFF145A28 becomes
        // RGB(0x14, 0x5A, 0x28), stored as 0x00285A14.
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    // Right and bottom are exclusive, and an empty rectangle gives false. Each pixel tested
    // composes the desktop anew, so keep the rectangles small.
    static bool RectHasColor(HWND hwnd, const RECT& r, COLORREF color) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (ScreenPixel(hwnd, x, y) == color) return true;
        return false;
    }

    HWND parent = nullptr;
    std::vector<TTreeViewNote> notes;
    std::set<UINT> refused;
    std::function<void(NMTVDISPINFOW&)> dispInfo;
    // Label editing: the notifications seen, and the answer to the end of an edit.
    std::vector<TLabelEditNote> labelEdits;
    bool acceptLabels = true;
    // Custom-draw notices are kept apart from the tree notes: the stages seen,
    // and the answer given (CDRF_DODEFAULT without an answerer).
    std::vector<DWORD> drawStages;
    std::function<LRESULT(const NMCUSTOMDRAW&)> customDraw;
};
