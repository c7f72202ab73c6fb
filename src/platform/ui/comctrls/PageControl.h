#pragma once
// TPageControl, TTabSheet: a tab control showing one sheet at a time, sized
// to its display area. The page control keeps its sheets (the window's tabs
// are rebuilt from them), so re-creating the window keeps pages and the
// active one. A sheet whose TabVisible is off has no tab but can still be
// the active page.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Events.h"
#include "platform/ui/WinControl.h"

class TCanvas;
class TCustomImageList;
class TPageControl;

class TTabSheet : public TWinControl {
    RTL_CLASS(TTabSheet, TWinControl);
    UI_MESSAGES(TTabSheet, TWinControl);

public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const noexcept { return pageControl_; }
    void SetPageControl(TPageControl* value);
    // The sheet's place among the page control's sheets.
    int PageIndex() const;
    void SetPageIndex(int value);
    // The place of its tab among the tabs shown, -1 without a tab.
    int TabIndex() const;
    bool TabVisible() const noexcept { return tabVisible_; }
    void SetTabVisible(bool value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value);

private:
    friend class TPageControl;
    void CMTextChanged(TMessage& m);

    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
};

// The edge the tabs stand on, and how they look.
enum class TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using enum TTabPosition;
RTL_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight);
enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };
using enum TTabStyle;
RTL_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons);

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;
// Draws the contents of tab TabIndex in Rect on the control's Canvas; Active
// for the selected tab.
using TDrawTabEvent = std::function<void(TPageControl* control, int tabIndex, const TRect& rect, bool active)>;

class TPageControl : public TWinControl {
    RTL_CLASS(TPageControl, TWinControl);
    UI_MESSAGES(TPageControl, TWinControl);

public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    TTabSheet* ActivePage() const noexcept { return activePage_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }
    void SetActivePageIndex(int index);
    int PageCount() const noexcept { return int(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(size_t(index)); }
    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);

    // The sheet after (or before) Current with a tab, wrapping round; null when none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    // Moves to the next sheet with a tab as the user does: OnChanging may refuse.
    void SelectNextPage(bool goForward, bool checkTabVisible = true);

    // Each of these makes a new window (the sheets and the active one stay);
    // tabs on the left or right are always in rows.
    TTabPosition TabPosition() const noexcept { return tabPosition_; }
    void SetTabPosition(TTabPosition value);
    TTabStyle Style() const noexcept { return style_; }
    void SetStyle(TTabStyle value);
    bool MultiLine() const noexcept { return multiLine_; }
    void SetMultiLine(bool value);

    // Owner-drawn tabs: the window draws each tab's edge, DrawTab its
    // contents on Canvas (OnDrawTab, or only the control's brush without it).
    bool OwnerDraw() const noexcept { return ownerDraw_; }
    void SetOwnerDraw(bool value);
    // Holds the tab control's DC only while a tab is drawn.
    TCanvas* Canvas() const noexcept { return canvas_.get(); }

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TDrawTabEvent OnDrawTab;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void AdjustClientRect(TRect& rect) override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual bool CanChange();
    virtual void Change();
    virtual void DrawTab(int tabIndex, const TRect& rect, bool active);

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    // Rebuilds the window's tabs from the sheets and selects the active page's.
    void UpdateTabs();
    TTabSheet* PageForTab(int tabIndex) const;
    void CNNotify(TMessage& m);
    void CMDialogKey(TMessage& m);
    void CNDrawItem(TMessage& m);

    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
    TCustomImageList* images_ = nullptr;
    TTabPosition tabPosition_ = tpTop;
    TTabStyle style_ = tsTabs;
    bool multiLine_ = false;
    bool ownerDraw_ = false;
    std::unique_ptr<TCanvas> canvas_;
};
