#pragma once
// A page list shows one of its pages at a time and has no tabs of its own:
// something else (the settings tree) chooses the page through IPageList.
// The pages belong to the form; a page joins a list when the list becomes
// its parent (also when read from a form stream inside it), and leaves it
// when freed. StashPage takes a page out of the list for a while (it keeps
// its index), UnstashPage puts it back. A form stream holds a list's pages in
// page order, then its other controls.
//
//   auto* pages = new TXcPageList(form);
//   auto* general = new TXcStandardPage(form);
//   general->SetParent(pages);           // joins the list as page 0
//   pages->SelectPageIndex(0);           // asks OnChanging, then OnChange

#include <functional>
#include <vector>

#include "controls/XcExControls.h"

class TXcCustomPageList;

// How the settings tree drives a page list.
class IPageList : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{5E0C1C8A-1B6D-4C35-9B7E-2F64A8D0C3E1}");
    virtual bool MayChangeTo(int index) = 0;
    virtual void SelectPageIndex(int index) = 0;
    virtual int CountPages() = 0;
    virtual String PageCaptionAt(int index) = 0;
    virtual void AppendNewPage(const String& caption) = 0;
    virtual void FreePageAt(int index) = 0;
    virtual void ReorderPage(int currentIndex, int newIndex) = 0;
    virtual void SetPageCaptionAt(int index, const String& caption) = 0;
};

enum class TXcShowDesignCaption { sdcNone, sdcTopLeft, sdcTopCenter, sdcTopRight, sdcLeftCenter, sdcCenter,
                                  sdcRightCenter, sdcBottomLeft, sdcBottomCenter, sdcBottomRight, sdcRunTime };
using enum TXcShowDesignCaption;
RTL_ENUM(TXcShowDesignCaption, sdcNone, sdcTopLeft, sdcTopCenter, sdcTopRight, sdcLeftCenter, sdcCenter,
         sdcRightCenter, sdcBottomLeft, sdcBottomCenter, sdcBottomRight, sdcRunTime);

using TXcPageCanPaintEvent =
    std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect, bool& defaultDraw)>;
using TXcPagePaintEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect)>;
using TXcPageChangingEvent = std::function<void(TObject* sender, int pageIndex, bool& allowChange)>;

class TXcCustomPage : public TXcExCustomControl {
    RTL_CLASS(TXcCustomPage, TXcExCustomControl);

public:
    explicit TXcCustomPage(TComponent* owner);
    ~TXcCustomPage() override;

    TXcCustomPageList* PageList() const noexcept { return pageList_; }
    // A page list as parent takes the page into the list.
    void SetParent(TWinControl* value) override;
    // The position in the list, or the stored index without one.
    virtual int PageIndex() const;
    // Moves the page within its list; the stored index takes Value in any case.
    virtual void SetPageIndex(int value);
    // Leaves the old list and joins List (none: no list).
    virtual void MoveToPageList(TXcCustomPageList* list);

    TXcPageCanPaintEvent OnBeforePaint;
    TXcPagePaintEvent OnPaint;
    TXcPagePaintEvent OnAfterPaint;
    TNotifyEvent OnHide;
    TNotifyEvent OnShow;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    virtual void PaintPageBody(TCanvas* canvas, const TRect& rect);
    virtual void NotifyShown();
    virtual void NotifyHidden();
    // False skips PaintPageBody.
    virtual bool BeforePaintPage(TCanvas* canvas, const TRect& rect);
    virtual void AfterPaintPage(TCanvas* canvas, const TRect& rect);

    // Read inside a page list: joins it before anything else is read.
    void ReadState(TReader& reader) override;
    void HandleShowingChanged() override;
    bool HandleEraseBackground(TCanvas* /*canvas*/, LPARAM /*param*/) override { return true; }

private:
    friend class TXcCustomPageList;

    TXcCustomPageList* pageList_ = nullptr;
    int storedIndex_ = -1;
};

class TXcStandardPage : public TXcCustomPage {
    RTL_CLASS(TXcStandardPage, TXcCustomPage);

public:
    using TXcCustomPage::TXcCustomPage;
};

class TXcCustomPageList : public TXcExCustomControl, public IPageList {
    RTL_CLASS(TXcCustomPageList, TXcExCustomControl);

public:
    explicit TXcCustomPageList(TComponent* owner);
    ~TXcCustomPageList() override;
    bool GetInterface(const TGUID& iid, void** obj) override;

    const std::vector<TXcCustomPage*>& Pages() const noexcept { return pages_; }
    const std::vector<TXcCustomPage*>& HiddenPages() const noexcept { return hiddenPages_; }
    TXcCustomPage* ActivePage() const noexcept { return activePage_; }
    // Refused (nothing changes) for a page of another list and when OnChanging vetoes.
    virtual void SetActivePage(TXcCustomPage* value);
    // Every child control, at every depth, follows the list's Enabled.
    bool PropagateEnable() const noexcept { return propagateEnable_; }
    void SetPropagateEnable(bool value);
    TXcShowDesignCaption ShowDesignCaption() const noexcept { return showDesignCaption_; }
    void SetShowDesignCaption(TXcShowDesignCaption value) { showDesignCaption_ = value; }

    // In range, and allowed by OnChanging.
    bool MayChangeTo(int index) override;
    virtual int CurrentPageIndex();
    void SelectPageIndex(int index) override;
    virtual TXcCustomPage* PageAt(int index);
    int CountPages() override { return int(pages_.size()); }
    String PageCaptionAt(int index) override;
    void SetPageCaptionAt(int index, const String& caption) override;
    // A page of NewPageClass named after the class without its T and a number.
    void AppendNewPage(const String& caption) override;
    void FreePageAt(int index) override;
    void ReorderPage(int currentIndex, int newIndex) override;

    virtual void AdoptPage(TXcCustomPage* page);
    // The page leaves the list; a neighbour becomes the active page.
    virtual void ReleasePage(TXcCustomPage* page);
    // Takes the page out of the list, keeping its index; null for a page of another list.
    virtual TXcCustomPage* StashPage(TXcCustomPage* page);
    // Puts a stashed page back at Index (-1: where it was); null for a page in a list.
    virtual TXcCustomPage* UnstashPage(TXcCustomPage* page, int index);

    void ShowControl(TControl* control) override;
    // The pages in page order, then the other controls on it that the root owns.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;

    TNotifyEvent OnChange;
    TXcPageChangingEvent OnChanging;

protected:
    virtual TClass NewPageClass() const;
    virtual void Change();
    void Loaded() override;
    void HandleEnabledChanged() override;

private:
    int IndexOfPage(const TXcCustomPage* page) const;
    TXcCustomPage* NextPageAfter(TXcCustomPage* page, bool includeDisabled) const;
    void PropagateEnabledState();

    std::vector<TXcCustomPage*> pages_;
    std::vector<TXcCustomPage*> hiddenPages_;
    TXcCustomPage* activePage_ = nullptr;
    bool propagateEnable_ = false;
    TXcShowDesignCaption showDesignCaption_ = sdcCenter;
};

class TXcPageList : public TXcCustomPageList {
    RTL_CLASS(TXcPageList, TXcCustomPageList);

public:
    using TXcCustomPageList::TXcCustomPageList;

protected:
    TClass NewPageClass() const override;
};

// The first Base followed by 1, 2, ... that Owner holds no component of
// (without an owner: that no global component has).
String UniqueComponentName(TComponent* owner, const String& base);
