#pragma once
// The string tree's default editor: TStringEditLink edits one cell's text in a
// TVTEdit laid over the text. The edit is a multi-line edit window even for a
// single-line node, as only those honour a formatting rectangle; for a
// single-line node it keeps one line and follows the text's width as it is
// typed (not with toGridExtensions, where it spans the column).
//
// Lifetime: the tree holds the link; the edit holds it too while the edit
// runs, and lets go when the link detaches it at the end of the edit. The link
// releases the edit when it is freed itself; the edit then frees itself once
// the message in progress is handled, as the link may go from inside one of
// the edit's own handlers (Enter, Escape, focus loss).

#include "platform/ui/stdctrls/Edits.h"
#include "treeview/VTEditLink.h"

class TCustomViewStringTree;
class TStringEditLink;

class TVTEdit : public TCustomEdit {
    RTL_CLASS(TVTEdit, TCustomEdit);
    UI_MESSAGES(TVTEdit, TCustomEdit);

public:
    // A hidden edit with a single border and no automatic height, serving Link.
    explicit TVTEdit(TStringEditLink* link);
    ~TVTEdit() override;
    // Frees the edit after the message in progress (at once without a window).
    void Release();

protected:
    void CreateParams(TCreateParams& params) override;
    void Change() override;

private:
    friend class TStringEditLink;
    void WMKeyDown(TMessage& message);
    void WMChar(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void WMKillFocus(TMessage& message);
    void CMRelease(TMessage& message);
    bool EditsMultilineNode() const;
    // Text's width in the edit's font.
    int TextWidth(const String& text) const;
    // The width of the text plus the text margins, anchored by the alignment.
    void FitWidthToText();
    // The link lets go of the edit: the edit ended.
    void Detach();

    TStringEditLink* link_;
    TIntfPtr<IVTEditLink> linkRef_;
    HDC measureDc_; // measures the text as it is typed, without the window's context each time
};

class TStringEditLink : public TImplements<TInterfacedObject, IVTEditLink> {
public:
    TStringEditLink();
    ~TStringEditLink() override;

    bool StartEditing() override;
    bool AbortEditing() override;
    bool FinishEditing() override;
    bool PrepareEditor(TBaseViewTree* tree, PViewNode node, TColumnIndex column) override;
    TRect EditorBounds() override;
    void ForwardMessage(TMessage& message) override;
    void PlaceEditor(TRect r) override;

    // Nil once the edit was freed while the link was still in use.
    TVTEdit* Editor() const noexcept { return edit_; }

private:
    friend class TVTEdit;
    // Narrowest editor, in pixels.
    static constexpr int kMinimumEditorWidth = 30;

    // R as the editor takes it: at least the narrowest width (kept to the
    // right for right-aligned text), inside the tree's client width.
    TRect Placement(TRect r) const;

    TVTEdit* edit_;
    TCustomViewStringTree* tree_ = nullptr;
    PViewNode node_ = nullptr;
    TColumnIndex column_ = kNoColumn;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TRect textBounds_;
    bool stopping_ = false;
    bool placed_ = false; // the editor has its bounds and formatting rectangle
};
