/*
 * Runs the editing of one cell: the link prepares, shows, places and ends the edit, and the edit
 * turns keys and focus changes into requests to the tree. PrepareEditor must come first, as it
 * sets the tree, node and column the rest relies on. Both classes share stopping_, which marks an
 * edit that is ending, so that side effects such as the loss of focus do not end it twice. Detach
 * then cuts the edit off from the link, and its handlers fall back to those of a plain edit.
 */
#include "treeview/StringEditLink.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/win/User.h"
#include "platform/win/controls/ControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/Text.h"
#include "treeview/ViewStringTree.h"

RTL_PUBLISHED_NONE(TVTEdit);

// --- TVTEdit -------------------------------------------------------------------------

UI_MESSAGE_MAP(TVTEdit, t) {
    t.On<&TVTEdit::WMKeyDown>(WM_KEYDOWN);
    t.On<&TVTEdit::WMChar>(WM_CHAR);
    t.On<&TVTEdit::WMGetDlgCode>(WM_GETDLGCODE);
    t.On<&TVTEdit::WMKillFocus>(WM_KILLFOCUS);
    t.On<&TVTEdit::CMRelease>(CM_RELEASE);
}

TVTEdit::TVTEdit(TStringEditLink* link)
    : TCustomEdit(nullptr), link_(link), linkRef_(link), measureDc_(CreateCompatibleDC(nullptr)) {
    SetVisible(false);
    SetBorderStyle(kSingleBorder);
    SetAutoSize(false);
    SetParentFont(false); // the link gives it the cell's font
}

// With link_ still set and not stopping, the edit is being destroyed in the middle of editing.
// Changed text is then handed to the tree, provided toAutoAcceptEditChange is set.
TVTEdit::~TVTEdit() {
    DeleteDC(measureDc_);
    if (link_ && !link_->stopping_) {
        TCustomViewStringTree* tree = link_->tree_;
        if (tree && tree->TreeOptions()->StringOptions().Contains(toAutoAcceptEditChange) && Modified())
            tree->NewText(link_->node_, link_->column_, Text());
        // Cleared before Detach, which may free the link: the link's destructor would otherwise
        // call Release on an edit already being destroyed.
        link_->edit_ = nullptr;
        Detach();
    }
}

void TVTEdit::Release() {
    if (HandleAllocated()) PostMessageW(Handle(), CM_RELEASE, 0, 0);
    else delete this;
}

void TVTEdit::CMRelease(TMessage&) { delete this; }

void TVTEdit::Detach() {
    link_ = nullptr;
    linkRef_ = nullptr; // may free the link; it only asks the edit to release itself
}

bool TVTEdit::EditsMultilineNode() const { return link_ && link_->node_->states.Contains(nsMultiline); }

void TVTEdit::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    // Only a multi-line edit window honours a formatting rectangle.
    params.Style |= ES_MULTILINE;
    // Without ES_AUTOHSCROLL a multi-line edit wraps its text at the right edge. A single-line
    // node needs the style to stay on one line.
    if (EditsMultilineNode()) params.Style = (params.Style & ~ES_AUTOHSCROLL) | WS_VSCROLL | ES_AUTOVSCROLL;
    else params.Style |= ES_AUTOHSCROLL;
    params.Style |= WS_BORDER;
    params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TVTEdit::WMKeyDown(TMessage& message) {
    if (!link_) return InheritedMessage(message);
    // Kept in a local, because ending the edit can detach it and set link_ to null before SetFocus
    // is called. For the same reason InvalidateRow comes before the commit.
    TBaseViewTree* tree = link_->tree_;
    switch (message.WParam) {
    case VK_ESCAPE:
        tree->CancelNodeEdit();
        tree->SetFocus();
        return;
    case VK_RETURN:
        // GetKeyState is negative while the key is down. In a multi-line node Enter alone
        // therefore goes on to the edit as a line break, and Ctrl+Enter commits.
        if (!EditsMultilineNode() || GetKeyState(VK_CONTROL) < 0) {
            tree->InvalidateRow(link_->node_);
            tree->CommitNodeEdit();
            tree->SetFocus();
            return;
        }
        break;
    case VK_UP:
        // A single line has no line above or below, so up and down move the caret left and right.
        if (!EditsMultilineNode()) message.WParam = VK_LEFT;
        break;
    case VK_DOWN:
        if (!EditsMultilineNode()) message.WParam = VK_RIGHT;
        break;
    }
    InheritedMessage(message);
}

void TVTEdit::WMChar(TMessage& message) {
    // WM_CHAR carries character codes, and for Escape (27) and Tab (9) these equal the key codes.
    // Tab arrives here because WMGetDlgCode asks for it, and would otherwise be typed into the
    // text.
    if (message.WParam == VK_ESCAPE || message.WParam == VK_TAB) return;
    InheritedMessage(message);
}

void TVTEdit::WMGetDlgCode(TMessage& message) {
    InheritedMessage(message);
    message.Result |= DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

void TVTEdit::WMKillFocus(TMessage& message) {
    // Ending an edit hides the window, which can take its focus away. The test keeps that from
    // committing or cancelling a second time.
    if (link_ && !link_->stopping_) {
        TCustomViewStringTree* tree = link_->tree_;
        if (tree->TreeOptions()->StringOptions().Contains(toAutoAcceptEditChange)) tree->CommitNodeEdit();
        else tree->CancelNodeEdit();
    }
    InheritedMessage(message);
}

void TVTEdit::Change() {
    TCustomEdit::Change();
    // FitWidthToText uses the link and the window handle without checking them, so both are tested
    // here.
    if (link_ && !link_->stopping_ && HandleAllocated() && !EditsMultilineNode() &&
        !link_->tree_->TreeOptions()->MiscOptions().Contains(toGridExtensions))
        FitWidthToText();
}

int TVTEdit::TextWidth(const String& text) const {
    const HGDIOBJ old = SelectObject(measureDc_, ToGdiObject(Font()->Handle()));
    SIZE extent{};
    GetTextExtentPoint32W(measureDc_, text.c_str(), int(text.Length()), &extent);
    // The former font is selected back, so that the context does not hold on to the edit's font,
    // which may be replaced before the next measurement.
    SelectObject(measureDc_, old);
    return extent.cx;
}

void TVTEdit::FitWidthToText() {
    // Text of 80 pixels with a margin of 4 needs 88. Left-aligned from 100 the edit then ends at
    // 188; right-aligned to 300 it starts at 212.
    const int width = TextWidth(Text()) + 2 * link_->tree_->TextMargin();
    const TRect bounds = BoundsRect();
    const TRect fitted = link_->Placement(link_->alignment_ == TAlignment::taRightJustify
                                              ? TRect{bounds.Right - width, bounds.Top, bounds.Right, bounds.Bottom}
                                              : TRect{bounds.Left, bounds.Top, bounds.Left + width, bounds.Bottom});
    if (fitted == bounds) return; // typing that keeps the width
    // The caret stays hidden while the edit and its formatting rectangle move,
    // instead of being drawn where the edit puts it in between. Moving the
    // window repaints it whole, and what a narrower editor uncovers of the
    // tree, no more of its row: the rest of the row is as it was.
    HideCaret(Handle());
    link_->PlaceEditor(fitted);
    ShowCaret(Handle());
}

// --- TStringEditLink -----------------------------------------------------------------

TStringEditLink::TStringEditLink() : edit_(new TVTEdit(this)) {}

TStringEditLink::~TStringEditLink() {
    if (edit_) edit_->Release();
}

bool TStringEditLink::PrepareEditor(TBaseViewTree* tree, PViewNode node, TColumnIndex column) {
    tree_ = dynamic_cast<TCustomViewStringTree*>(tree);
    if (!tree_ || !edit_) return false;
    node_ = node;
    column_ = column;
    String text;
    tree_->TextInfo(node, column, edit_->Font(), textBounds_, text);
    edit_->Font()->SetColor(clWindowText);
    edit_->SetParent(tree_);
    // CreateParams reads the node's nsMultiline state through the link, so node_ has to be set
    // before the window is created anew.
    edit_->RecreateWnd(); // the style follows the node
    edit_->HandleNeeded();
    edit_->SetText(text);
    edit_->SetBiDiMode(tree_->ColumnBiDiMode(column));
    alignment_ = tree_->ReadingAlignment(column);
    return true;
}

bool TStringEditLink::StartEditing() {
    if (!stopping_ && edit_) {
        edit_->Show();
        edit_->SelectAll();
        edit_->SetFocus();
    }
    return !stopping_;
}

bool TStringEditLink::FinishEditing() {
    if (stopping_) return false;
    // Set before NewText, since code run from there may take the focus away, and WMKillFocus would
    // then end the edit again. If NewText throws, the flag is taken back and the edit can go on.
    stopping_ = true;
    try {
        if (edit_ && edit_->Modified()) tree_->NewText(node_, column_, edit_->Text());
    } catch (...) {
        stopping_ = false;
        throw;
    }
    if (edit_) {
        edit_->Hide();
        // Dropping the edit's reference may free this link, so no member is used after this.
        edit_->Detach();
    }
    return true;
}

bool TStringEditLink::AbortEditing() {
    if (stopping_) return false;
    stopping_ = true;
    if (edit_) edit_->Hide();
    // If the tree calls AbortEditing again from here, stopping_ makes that call return false at
    // once. The edit's reference keeps the link alive until Detach, even if the tree lets go of
    // its own.
    tree_->CancelNodeEdit();
    if (edit_) edit_->Detach();
    return true;
}

TRect TStringEditLink::EditorBounds() { return edit_ ? edit_->BoundsRect() : TRect{}; }

void TStringEditLink::ForwardMessage(TMessage& message) {
    if (edit_) edit_->WindowProc()(message);
}

TRect TStringEditLink::Placement(TRect r) const {
    r.Left = std::max(r.Left, 0);
    if (r.Width() < kMinimumEditorWidth) {
        if (alignment_ == TAlignment::taRightJustify) r.Left = r.Right - kMinimumEditorWidth;
        else r.Right = r.Left + kMinimumEditorWidth;
    }
    // The client width is applied last and wins over the minimum: a left-aligned editor from 290
    // to 300 is widened to 320, then cut to 310 in a tree 310 wide.
    r.Right = std::min(r.Right, tree_->ClientWidth());
    return r;
}

void TStringEditLink::PlaceEditor(TRect r) {
    if (stopping_ || !edit_) return;
    r = Placement(r);
    // The first call goes on even when the bounds already match, as the formatting rectangle has
    // not been set yet.
    if (placed_ && r == edit_->BoundsRect()) return;
    placed_ = true;
    edit_->SetBoundsRect(r);
    // The text keeps its place of the cell: the margins taken out, and a
    // single line at the height the cell shows it.
    TRect format = edit_->ClientRect();
    const int horizontal = tree_->TextMargin() - 2;
    format = TRect{format.Left + horizontal, format.Top + 2, format.Right - horizontal, format.Bottom - 2};
    if (!node_->states.Contains(nsMultiline)) {
        // Both tops are in the tree's client coordinates. With the text at 105 and the edit at
        // 100, the rectangle moves down by 5 and keeps its height.
        const int down = textBounds_.Top - edit_->Top();
        if (down > 0) format = TRect{format.Left, format.Top + down, format.Right, format.Bottom + down};
    }
    RECT rect{format.Left, format.Top, format.Right, format.Bottom};
    // EM_SETRECTNP sets the rectangle without redrawing the text. The call returns only once the
    // message is handled, so a local rectangle will do.
    SendMessageW(edit_->Handle(), EM_SETRECTNP, 0, LPARAM(&rect));
}
