// The view-tree wrapper: the program's own tree skinned as an edit, its
// header painted by the tree into the skinned frame and its columns drawn
// from the skin through the tree's advanced header events.

#include <memory>

#include "platform/rtl/Properties.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ViewTreeWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/FramesAndTiles.h"
#include "skins/MaskPainter.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinUtils.h"
#include "treeview/BaseViewTree.h"
#include "treeview/ViewTreeColumns.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// The wrapper's handlers as the tree's events hold them: recognisable, so
// that only the wrapper's own are taken away again.
struct TViewTreeHeaderDraw {
    // A plain pointer that keeps nothing alive, so RestoreStdParams has to take the handler out of
    // the tree's event before the wrapper goes.
    TacViewTreeWnd* Wrapper;
    void operator()(TVTHeader* sender, THeaderPaintInfo& info, THeaderPaintElements elements) const {
        Wrapper->AdvancedHeaderDraw(sender, info, elements);
    }
};
struct TViewTreeHeaderQuery {
    TacViewTreeWnd* Wrapper;
    void operator()(TVTHeader* sender, THeaderPaintInfo& info, THeaderPaintElements& elements) const {
        Wrapper->HeaderDrawQueryElements(sender, info, elements);
    }
};

// The order matters: SaveStdParams and RestoreStdParams pair these names by index with the fields
// CompressedTextColor, FileTextColor and FolderTextColor.
const char16_t* const kVetColorNames[] = {u"CompressedTextColor", u"FileTextColor", u"FolderTextColor"};

// A published object property of Owner by name; null when it has none.
TObject* PublishedObject(TObject* owner, const String& name) {
    // The kind is checked before the value is read as an object, so a property of the same name
    // but another type also gives null.
    const TPropInfo* info = owner ? GetPropInfo(owner, name) : nullptr;
    if (!info || info->Kind() != tkClass) return nullptr;
    return GetObjectProp(owner, info);
}

// A null object or a missing property is passed over silently, so callers can hand in the result
// of PublishedObject untested.
void SetColorIfPublished(TObject* obj, const String& name, TColor value) {
    if (obj && GetPropInfo(obj, name)) SetInt64Prop(obj, name, int64_t(value));
}

// The header's skin section: "COLHEADER", else "BUTTON"; its index, -1 for none.
int HeaderSection(TsSkinManager* manager, String& section) {
    // The name goes back to the caller along with the index, because PaintSkinItem is given both.
    // When neither section exists the name is left at "BUTTON" and only the -1 tells of the
    // failure.
    section = u"COLHEADER";
    int index = manager->GetSkinIndex(section);
    if (manager->IsValidSkinIndex(index)) return index;
    section = u"BUTTON";
    index = manager->GetSkinIndex(section);
    return manager->IsValidSkinIndex(index) ? index : -1;
}

// Text formats of a caption drawn with the drop mark: wrapped or on one line,
// cut with an ellipsis, centred vertically.
constexpr UINT kWrappedCaption = DT_END_ELLIPSIS | DT_WORDBREAK | DT_VCENTER;
constexpr UINT kSingleLineCaption = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;

} // namespace

TacViewTreeWnd::TacViewTreeWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const String& SkinSection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {
    // The edit wrapper's constructor saved only the owner's colours.
    if (AHandle) SaveStdParams();
}

TacViewTreeWnd::~TacViewTreeWnd() {
    // The tree's handlers and header options go back here.
    ReleaseWithOwnRestore();
}

// Looked up afresh at each call, and null for a raw window, for an owner of another class and for
// a tree being destroyed. Callers therefore test the result and leave out the header work when it
// is null.
TBaseViewTree* TacViewTreeWnd::Tree() const {
    auto* tree = dynamic_cast<TBaseViewTree*>(SkinData ? SkinData->FOwnerControl : nullptr);
    return tree && !tree->ComponentState().Contains(csDestroying) ? tree : nullptr;
}

bool TacViewTreeWnd::OwnsHeaderDraw() const {
    const TBaseViewTree* tree = Tree();
    // The target is null when the event is empty or holds another kind of callable. Comparing the
    // pointer afterwards tells this wrapper's handler from one set by another wrapper.
    const auto* handler = tree ? tree->OnAdvancedHeaderDraw.target<TViewTreeHeaderDraw>() : nullptr;
    return handler && handler->Wrapper == this;
}

bool TacViewTreeWnd::OwnsHeaderQuery() const {
    const TBaseViewTree* tree = Tree();
    const auto* handler = tree ? tree->OnHeaderDrawQueryElements.target<TViewTreeHeaderQuery>() : nullptr;
    return handler && handler->Wrapper == this;
}

void TacViewTreeWnd::SaveStdParams() {
    TacEditWnd::SaveStdParams();
    TObject* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    if (TObject* colors = PublishedObject(owner, u"VETColors")) {
        hasVetColors_ = true;
        // A colour the object does not publish leaves its field as it was.
        TColor* fields[] = {&CompressedTextColor, &FileTextColor, &FolderTextColor};
        for (size_t i = 0; i < 3; ++i)
            if (GetPropInfo(colors, kVetColorNames[i])) *fields[i] = TColor(GetInt64Prop(colors, String(kVetColorNames[i])));
    }
    // Has to be read before SetSkinParams adds hoOwnerDraw, otherwise the release would take the
    // wrapper's own setting for the tree's.
    if (TBaseViewTree* tree = Tree()) OwnerDraw = tree->Header()->Options().Contains(hoOwnerDraw);
}

void TacViewTreeWnd::SetSkinParams() {
    TacEditWnd::SetSkinParams();
    if (Destroyed || !SkinData) return;
    TsSkinManager* manager = Manager();
    if (!manager || !manager->IsValidSkinIndex(SkinData->SkinIndex)) return;
    TObject* owner = SkinData->FOwnerControl;
    const TsGeneralData& section = manager->gd[size_t(SkinData->SkinIndex)];
    // Only colours that SaveStdParams has read are overwritten, so there is a value to give back
    // for them.
    if (hasVetColors_)
        if (TObject* colors = PublishedObject(owner, u"VETColors"))
            for (const char16_t* name : kVetColorNames) SetColorIfPublished(colors, name, section.FontColor.Color);

    // The header is taken over only while its draw event is empty. An application's handler stays,
    // and the header options are then left alone too. On a later call the event already holds the
    // wrapper's handler, so the block is not run twice.
    if (TBaseViewTree* tree = Tree(); tree && !tree->OnAdvancedHeaderDraw) {
        tree->OnAdvancedHeaderDraw = TViewTreeHeaderDraw{this};
        if (!tree->OnHeaderDrawQueryElements) tree->OnHeaderDrawQueryElements = TViewTreeHeaderQuery{this};
        TVTHeader* header = tree->Header();
        header->SetOptions(header->Options() + TVTHeaderOptions{hoOwnerDraw});
        header->Invalidate();
    }

    if (TObject* column = PublishedObject(owner, u"PaintInfoColumn")) {
        SetColorIfPublished(column, u"Color", manager->GetGlobalColor());
        if (GetPropInfo(column, u"Style")) SetOrdProp(column, String(u"Style"), 1);
        if (TObject* header = PublishedObject(owner, u"Header")) {
            SetColorIfPublished(header, u"Color", manager->GetActiveEditColor());
            SetColorIfPublished(PublishedObject(header, u"Font"), u"Color", manager->GetGlobalFontColor());
        }
        // RDW_UPDATENOW has the window repainted before the call returns, so the colours above
        // must already be set.
        RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
        SetOrdPropIfPresent(owner, u"Themed", 0);
    }
}

void TacViewTreeWnd::RestoreStdParams() {
    TacEditWnd::RestoreStdParams();
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    // An owner being destroyed gets nothing back, since its subobjects may already be gone.
    if (!owner || owner->ComponentState().Contains(csDestroying)) return;
    if (hasVetColors_)
        if (TObject* colors = PublishedObject(owner, u"VETColors")) {
            const TColor saved[] = {CompressedTextColor, FileTextColor, FolderTextColor};
            for (size_t i = 0; i < 3; ++i) SetColorIfPublished(colors, kVetColorNames[i], saved[i]);
        }
    if (TBaseViewTree* tree = Tree()) {
        // Each event is cleared only if it still holds this wrapper's handler; one that the
        // application has put there since stays.
        if (OwnsHeaderDraw()) tree->OnAdvancedHeaderDraw = nullptr;
        if (OwnsHeaderQuery()) tree->OnHeaderDrawQueryElements = nullptr;
        TVTHeader* header = tree->Header();
        TVTHeaderOptions options = header->Options();
        // The option returns to its saved state whichever way it stands now: a tree that had
        // hoOwnerDraw before wrapping keeps it, another loses it. The other options keep their
        // present values.
        if (OwnerDraw) options += TVTHeaderOptions{hoOwnerDraw};
        else options -= TVTHeaderOptions{hoOwnerDraw};
        if (options != header->Options()) header->SetOptions(options);
        header->Invalidate();
    }
    if (TObject* column = PublishedObject(owner, u"PaintInfoColumn")) {
        SetOrdPropIfPresent(owner, u"Themed", 1);
        SetColorIfPublished(column, u"Color", clBtnFace);
        if (TObject* header = PublishedObject(owner, u"Header")) {
            SetColorIfPublished(header, u"Color", clBtnFace);
            SetColorIfPublished(PublishedObject(header, u"Font"), u"Color", clBtnText);
        }
    }
}

// Replaces whatever set came in. These four are the elements AdvancedHeaderDraw knows how to
// paint.
void TacViewTreeWnd::HeaderDrawQueryElements(TVTHeader*, THeaderPaintInfo&, THeaderPaintElements& Elements) {
    Elements = THeaderPaintElements{hpeBackground, hpeDropMark, hpeSortGlyph, hpeText};
}

// Paints one cell by composing it in a bitmap of the cell's size and copying that to the target,
// so positions inside the bitmap are the target's less the corner of r. A call with hpeBackground
// paints the background alone and returns, even if other elements are in the set; text and sort
// glyph need a call without it.
void TacViewTreeWnd::AdvancedHeaderDraw(TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                        THeaderPaintElements Elements) {
    if (DontRepaint || !SkinData || !SkinData->Skinned()) return;
    TsSkinManager* manager = Manager();
    TCanvas* target = PaintInfo.TargetCanvas;
    const TRect r = PaintInfo.PaintRectangle;
    if (!manager || !target || r.Width() <= 0 || r.Height() <= 0) return;
    if (!PaintInfo.Column) {
        // The header beyond the columns: the wrapper's own section colour.
        if (!manager->IsValidSkinIndex(SkinData->SkinIndex)) return;
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(manager->gd[size_t(SkinData->SkinIndex)].Color));
        const RECT area{r.Left, r.Top, r.Right, r.Bottom};
        FillRect(target->Handle(), &area, brush);
        DeleteObject(ToGdiObject(brush));
        return;
    }
    String section;
    const int index = HeaderSection(manager, section);
    if (index < 0) return;
    // Pressed wins over hovered: a cell that is both gets state 2.
    const int state = PaintInfo.IsDownIndex ? 2 : PaintInfo.IsHoverIndex ? 1 : 0;
    std::unique_ptr<TBitmap> bmp = CreateBmp32(r.Width(), r.Height());
    const HDC bmpDC = bmp->Canvas()->Handle();
    if (Elements.Contains(hpeBackground)) {
        // Over the cached frame image, where the cell lies in the window.
        const TRect client = ClientRect();
        // The header lies directly above the client area, so its top is found by going up by its
        // height. With the client at (2, 22) and a header 20 high, headerTop is 2, and a cell at
        // Left 100, Top 0 takes its background from (102, 2) of the cached image. Without a cached
        // image the global colour stands in.
        const int headerTop = client.Top - (Sender && Sender->Visible() ? Sender->Height() : 0);
        const TCacheInfo cache = SkinData->FCacheBmp ? MakeCacheInfo(SkinData->FCacheBmp, client.Left + r.Left,
                                                                     headerTop + r.Top)
                                                     : TCacheInfo{nullptr, 0, 0, manager->GetGlobalColor(), true};
        PaintSkinItem(index, section, cache, -1, -1, manager, bmp.get(), TPoint{0, 0},
                      TRect{0, 0, r.Width(), r.Height()}, state);
        BitBlt(target->Handle(), r.Left, r.Top, r.Width(), r.Height(), bmpDC, 0, 0, SRCCOPY);
        return;
    }
    // Starts from what the target already shows, so the background painted earlier stays under the
    // caption and glyph when the whole bitmap is copied back.
    BitBlt(bmpDC, 0, 0, r.Width(), r.Height(), target->Handle(), r.Left, r.Top, SRCCOPY);
    TViewTreeColumn* column = PaintInfo.Column;
    TCanvas* canvas = bmp->Canvas();
    if (Sender) canvas->SetFont(Sender->Font());
    // From target to bitmap coordinates: with r.Left at 100, a text starting at 106 starts at 6
    // here.
    const TRect text{PaintInfo.TextRectangle.Left - r.Left, PaintInfo.TextRectangle.Top - r.Top,
                     PaintInfo.TextRectangle.Right - r.Left, PaintInfo.TextRectangle.Bottom - r.Top};
    const bool hot = state != 0;
    // The caption is drawn once per call: here when there is no drop mark, otherwise at the end
    // with the wrapping or single-line format. The drop mark is enough for that second drawing,
    // even without hpeText.
    if (Elements.Contains(hpeText) && !Elements.Contains(hpeDropMark))
        WriteSectionText(canvas, column->Text(), true, manager, hot, index, 0, text);
    if (Elements.Contains(hpeSortGlyph) && PaintInfo.ShowSortGlyph && Sender) {
        const bool descending = Sender->SortDirection() != sdAscending;
        const int glyphSection = manager->GetSkinIndex(descending ? u"SCROLLBTNBOTTOM" : u"SCROLLBTNTOP");
        const int mask = manager->GetMaskIndex(glyphSection, descending ? u"SCROLLBTNBOTTOM" : u"SCROLLBTNTOP",
                                               u"GLYPHMASK");
        // A skin without this glyph mask simply shows no sort mark.
        if (manager->IsValidImgIndex(mask)) {
            const TsMaskData& glyph = manager->ma[size_t(mask)];
            // The mask's rectangle holds MaskType + 1 parts one above the other, and one part is
            // the visible height. A rectangle 20 high with MaskType 1 gives 10, which in a cell 24
            // high is drawn from (24 - 10) / 2 = 7. Only the horizontal place comes from the tree.
            const int imageHeight = glyph.R.Height() / (glyph.MaskType + 1);
            PaintMaskGlyph(bmp.get(), TPoint{PaintInfo.SortGlyphPos.X - r.Left, (r.Height() - imageHeight) / 2},
                           state, MakeCacheInfo(bmp.get(), 0, 0), glyph);
        }
    }
    if (Elements.Contains(hpeDropMark))
        WriteSectionText(canvas, column->Text(), true, manager, hot, index,
                         column->Options().Contains(coWrapCaption) ? kWrappedCaption : kSingleLineCaption, text);
    BitBlt(target->Handle(), r.Left, r.Top, r.Width(), r.Height(), bmpDC, 0, 0, SRCCOPY);
}

// Copies just the border strips, as wide as the client's left offset, and leaves the inside of DC
// alone. That lets PrintTree call it after the tree has painted.
void TacViewTreeWnd::CopyFrame(HDC DC) {
    TBitmap* cache = SkinData->FCacheBmp;
    if (!cache || cache->Width() <= 0 || cache->Height() <= 0) return;
    BitBltBorderStrips(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
                       ClientRect().Left);
}

// Paints from the bottom up: frame, then the tree's header, then the scroll bars over both. While
// the skin data is updating, nothing is drawn.
void TacViewTreeWnd::NcPaintTree() {
    FClientRect.Top = -1;
    GetWndGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    SkinData->RefreshUpdating();
    if (SkinData->UpdatingFlag()) return;
    if (SkinData->BGChanged) {
        if (!ParamsChanged) SetSkinParams();
        // Setting the parameters can end with the wrapper off its window, so this is tested before
        // the border is rendered.
        if (Destroyed) return;
        RenderBorder(DlgMode);
    }
    UpdateWndCorners(SkinData, 0, this);
    const HDC dc = GetWindowDC(CtrlHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    CopyFrame(dc);
    // The tree draws its header into the frame; its rows are not asked for.
    LPARAM none = 0;
    // Goes to the previous window procedure directly, so this WM_PRINT does not come back through
    // acWndProc into PrintTree.
    CallPrevWndProc(CtrlHandle, WM_PRINT, WPARAM(dc), none);
    PaintScrollBars(this, CtrlHandle, dc, -1);
    RestoreDC(dc, saved);
    ReleaseDC(CtrlHandle, dc);
}

// Paints into the caller's DC in a fixed order: rows, the tree's own WM_PRINT, then frame and
// scroll bars on top, so that the skin covers any border the tree has printed.
void TacViewTreeWnd::PrintTree(TMessage& Message) {
    const HDC dc = HDC(Message.WParam);
    SkinData->SetUpdating(false);
    FClientRect.Top = -1;
    if (SkinData->BGChanged) {
        SetSkinParams();
        if (Destroyed) return;
        RenderBorder(DlgMode);
    }
    // Without a DC the border image has still been refreshed, but nothing is painted and Result
    // stays as it came.
    if (!dc) return;
    // The rows where the client lies in the window: below the frame and the header.
    const TRect client = ClientRect();
    const int saved = SaveDC(dc);
    // Moves the origin so that the rows, painted from (0, 0), land in the client area, for
    // instance at (2, 22). The clip rectangle is in these shifted coordinates, so it must be set
    // after the move; it keeps the rows off the frame and header.
    OffsetViewportOrgEx(dc, client.Left, client.Top, nullptr);
    IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
    LPARAM none = 0;
    CallPrevWndProc(CtrlHandle, WM_PRINTCLIENT, WPARAM(dc), none);
    // Undone before WM_PRINT, which works in window coordinates and must reach the frame and
    // header as well.
    RestoreDC(dc, saved);
    Message.Result = CallPrevWndProc(CtrlHandle, WM_PRINT, Message.WParam, Message.LParam);
    UpdateWndCorners(SkinData, 0, this);
    CopyFrame(dc);
    PaintScrollBars(this, CtrlHandle, dc, -1);
}

void TacViewTreeWnd::acWndProc(TMessage& Message) {
    // The test for 0 keeps a plain WM_NULL from being taken for the skin message while SkinMessage
    // has no number yet.
    if (!SkinData || !SkinData->Skinned() || (Message.Msg == SkinMessage && SkinMessage != 0)) {
        TacEditWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    // Reported as erased without filling anything.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT:
        // A hidden window is left to the edit wrapper.
        if (!IsWindowVisible(CtrlHandle)) break;
        NcPaintTree();
        Message.Result = 0;
        return;
    case WM_PRINT: PrintTree(Message); return;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // While the thumb is dragged, the tracked position is written as the real one before the
        // message goes on. SetScrollInfo ignores nTrackPos, hence the copy into nPos, and FALSE
        // keeps the system from redrawing the bar.
        if (LOWORD(Message.WParam) == SB_THUMBTRACK)
            if (TacScrollBar* bar = (Message.Msg == WM_VSCROLL ? sBarVert : sBarHorz).get()) {
                bar->ScrollInfo.nPos = bar->ScrollInfo.nTrackPos;
                SetScrollInfo(CtrlHandle, Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &bar->ScrollInfo, FALSE);
            }
        break;
    default: break;
    }
    TacEditWnd::acWndProc(Message);
}
