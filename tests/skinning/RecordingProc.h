#pragma once
// Message logs for the skinning tests: a procedure put in front of a raw
// window's own one that notes every message on its way through, used under a
// wrapper as "the original" and over a wrapper as a foreign subclass.

#include <vector>

#include "platform/ui/ControlMessages.h"
#include "platform/win/User.h"
#include "platform/win/window/Windows.h"
#include "skins/WindowSkinningServices.h"

namespace skinningtest {

// The messages that reached a window's original handling, in order.
struct TMessageLog {
    int Count(UINT msg) const {
        int n = 0;
        for (const TMessage& m : messages) n += m.Msg == msg;
        return n;
    }
    std::vector<TMessage> Skin() const {
        std::vector<TMessage> skin;
        for (const TMessage& m : messages)
            if (m.Msg == SkinMessage) skin.push_back(m);
        return skin;
    }

    std::vector<TMessage> messages;
};

// A window procedure put in front of a window's own one that notes every
// message on its way through; used under a wrapper as "the original" and over
// a wrapper as a foreign subclass.
class TRecordingProc : public TMessageLog {
public:
    explicit TRecordingProc(HWND window) : window_(window) {
        previous_ = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        instance_ = MakeObjectInstance([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
            messages.push_back({msg, wParam, lParam, 0});
            return CallWindowProcW(previous_, hwnd, msg, wParam, lParam);
        });
        SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(instance_));
    }
    ~TRecordingProc() {
        if (IsWindow(window_) && WNDPROC(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == instance_)
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(previous_));
        FreeObjectInstance(instance_);
    }
    WNDPROC Instance() const { return instance_; }

private:
    HWND window_;
    WNDPROC previous_ = nullptr;
    WNDPROC instance_ = nullptr;
};

} // namespace skinningtest
