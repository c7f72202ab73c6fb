/*
 * Finds a place for a notice by weighing a list of candidate rectangles. WindowsWorkedIn gathers
 * the windows to keep clear of; NoticePlace takes them with an area and returns the candidate that
 * covers least, modal boxes counting before the rest. No window is moved here: the caller gets a
 * rectangle of the notice's own size.
 */
#include "app/program/NoticePlace.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/toplevel/OtherCopies.h"
#include "platform/win/window/Windows.h"

namespace {

// Between the notice and a window it moves clear of, and the area's edges.
constexpr int kGap = 8;

struct TWorkedIn {
    HWND notice;
    HWND mainForm;
    std::vector<TWindowWorkedIn> found;
};

BOOL AddWorkedIn(HWND window, LPARAM param) {
    auto& look = *reinterpret_cast<TWorkedIn*>(param);
    if (window == look.notice || window == look.mainForm || !IsWindowVisible(window)) return TRUE;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a window
    // with only a plain border would pass a test for non-zero.
    if ((static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CAPTION) != WS_CAPTION) return TRUE;
    RECT r;
    // A modal loop leaves enabled only the box it waits for.
    const bool modal = ModalLoopDepth() > 0 && IsWindowEnabled(window);
    if (GetWindowRect(window, &r)) look.found.push_back({{r.left, r.top, r.right, r.bottom}, modal});
    return TRUE;
}

// What Bounds covers of the modal boxes among Others, and of all of them.
std::pair<int64_t, int64_t> Covered(const TRect& bounds, const std::vector<TWindowWorkedIn>& others) {
    std::pair<int64_t, int64_t> covered{0, 0};
    for (const TWindowWorkedIn& other : others) {
        const TRect& r = other.bounds;
        // Spans 0..100 and 60..200 overlap by 100 - 60 = 40; zero or less means that they touch or
        // lie apart.
        const int64_t width = std::min(bounds.Right, r.Right) - std::max(bounds.Left, r.Left);
        const int64_t height = std::min(bounds.Bottom, r.Bottom) - std::max(bounds.Top, r.Top);
        if (width <= 0 || height <= 0) continue;
        if (other.modal) covered.first += width * height;
        covered.second += width * height;
    }
    return covered;
}

TRect At(const TRect& bounds, int left, int top, const TRect& area) {
    // The near edge is applied last, so it wins when the notice is larger than the area. In an
    // area 0..1000, a notice 300 wide asked for at 900 goes to 700.
    left = std::max(area.Left, std::min(left, area.Right - bounds.Width()));
    top = std::max(area.Top, std::min(top, area.Bottom - bounds.Height()));
    return {left, top, left + bounds.Width(), top + bounds.Height()};
}

} // namespace

std::vector<TWindowWorkedIn> WindowsWorkedIn(HWND notice) {
    TCustomForm* main = Application().MainForm();
    TWorkedIn look{notice, main && main->HandleAllocated() ? main->Handle() : nullptr, {}};
    EnumThreadWindows(GetCurrentThreadId(), AddWorkedIn, reinterpret_cast<LPARAM>(&look));
    // These keep modal false, so they count only in the total.
    for (const RECT& r : OtherCopiesDialogs()) look.found.push_back({{r.left, r.top, r.right, r.bottom}});
    return look.found;
}

TRect NoticePlace(const TRect& bounds, const std::vector<TWindowWorkedIn>& others, const TRect& area) {
    const int w = bounds.Width(), h = bounds.Height();
    // The order decides ties, as min_element returns the first of equals: Bounds stays when it
    // covers nothing. It is also the one candidate not fitted into the area.
    std::vector<TRect> places = {bounds,
                                 At(bounds, area.Right - w - kGap, area.Bottom - h - kGap, area),
                                 At(bounds, area.Left + kGap, area.Bottom - h - kGap, area),
                                 At(bounds, area.Right - w - kGap, area.Top + kGap, area),
                                 At(bounds, area.Left + kGap, area.Top + kGap, area)};
    for (const TWindowWorkedIn& worked : others) {
        const TRect& other = worked.bounds;
        const int middleX = (other.Left + other.Right - w) / 2, middleY = (other.Top + other.Bottom - h) / 2;
        places.push_back(At(bounds, middleX, other.Bottom + kGap, area));
        places.push_back(At(bounds, middleX, other.Top - h - kGap, area));
        places.push_back(At(bounds, other.Right + kGap, middleY, area));
        places.push_back(At(bounds, other.Left - w - kGap, middleY, area));
    }
    return *std::min_element(places.begin(), places.end(), [&others](const TRect& a, const TRect& b) {
        // Pairs compare by their first member, then the second: {0, 5000} beats {10, 10}.
        return Covered(a, others) < Covered(b, others);
    });
}
