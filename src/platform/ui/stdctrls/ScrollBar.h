#pragma once
// TScrollBar: the framework's stand-alone scroll bar over the "SCROLLBAR"
// window class. The control keeps kind, range, position and page, so a
// re-created window (a new Kind) shows the same bar. Every change of range,
// page or position reaches the window as SBM_SETSCROLLINFO, and a changed
// position then performs CM_CHANGED on the control and fires OnChange. The
// scroll codes the window sends move the position by SmallChange or
// LargeChange, to the dragged place, or to an end; OnScroll sees each code
// and the new position first and may change it.
//
//   auto* bar = new TScrollBar(form);
//   bar->SetParent(form);
//   bar->SetKind(sbVertical);
//   bar->SetParams(0, 0, 99); // position, min, max
//   bar->SetPageSize(10);
//   bar->OnScroll = [](TObject*, TScrollCode code, int& pos) { ... };

#include <functional>

#include "platform/ui/WinControl.h"

enum class TScrollBarKind { sbHorizontal, sbVertical };
using enum TScrollBarKind;
RTL_ENUM(TScrollBarKind, sbHorizontal, sbVertical);

// The window's SB_ codes, in their order.
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using enum TScrollCode;
RTL_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll);

using TScrollEvent = std::function<void(TObject* sender, TScrollCode code, int& scrollPos)>;

class TScrollBar : public TWinControl {
    RTL_CLASS(TScrollBar, TWinControl);
    UI_MESSAGES(TScrollBar, TWinControl);

public:
    explicit TScrollBar(TComponent* owner);

    TScrollBarKind Kind() const noexcept { return kind_; }
    void SetKind(TScrollBarKind value);
    int Min() const noexcept { return min_; }
    void SetMin(int value) { SetParams(position_, value, max_); }
    int Max() const noexcept { return max_; }
    void SetMax(int value) { SetParams(position_, min_, value); }
    int Position() const noexcept { return position_; }
    void SetPosition(int value) { SetParams(value, min_, max_); }
    // Raises EInvalidOperation ("Scrollbar property out of range") when Max is
    // below Min or below the page; the position is clamped to Min .. Max.
    void SetParams(int position, int min, int max);
    // Above Max it is ignored.
    int PageSize() const noexcept { return pageSize_; }
    void SetPageSize(int value);
    int SmallChange() const noexcept { return smallChange_; }
    void SetSmallChange(int value) { smallChange_ = value; }
    int LargeChange() const noexcept { return largeChange_; }
    void SetLargeChange(int value) { largeChange_ = value; }

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual void Change();
    virtual void Scroll(TScrollCode code, int& scrollPos);

    void CNScroll(TMessage& m);

private:
    // The kept values to the window.
    void SendInfo(UINT mask);

    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int pageSize_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
};
