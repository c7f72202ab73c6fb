#pragma once
// Controls for the skin tests that answer the skin commands a test gives them
// answers for and note every skin command they get.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/CustomControl.h"
#include "platform/win/window/Windows.h"
#include "skins/WindowSkinningServices.h"

// Which controls a message reached, in order.
using TReached = std::vector<std::string>;

// The probe message TSkinAware notes in Reached.
inline constexpr UINT kProbe = WM_USER + 77;

// A control that answers the skin commands it is given answers for, notes
// every skin command it gets and notes in Reached when the probe reaches it.
template <class Base>
class TSkinAware : public Base {
public:
    TSkinAware(TComponent* owner, std::string name, TReached* reached = nullptr)
        : Base(owner), name_(std::move(name)), reached_(reached) {
        this->SetWindowProc([this](TMessage& m) {
            if (m.Msg == kProbe && reached_) reached_->push_back(name_);
            if (m.Msg == SkinMessage) {
                received.push_back({HIWORD(m.WParam), m.LParam});
                if (const auto it = answers.find(HIWORD(m.WParam)); it != answers.end()) {
                    m.Result = it->second;
                    return;
                }
            }
            this->WndProc(m);
        });
    }
    ~TSkinAware() override { this->SetWindowProc({}); }

    std::map<uint16_t, LRESULT> answers;
    std::vector<std::pair<uint16_t, LPARAM>> received;

private:
    std::string name_;
    TReached* reached_;
};
using TSkinPanel = TSkinAware<TCustomControl>;
using TSkinGraphic = TSkinAware<TGraphicControl>;


template <class C>
C* Child(TWinControl* parent, const std::string& name, TReached* reached = nullptr, bool skinned = false) {
    auto* child = new C(parent, name, reached);
    if (skinned) child->answers[SkinCmdIsSkinned] = 1;
    child->SetParent(parent);
    return child;
}

// A plain top-level window to hold skin-aware controls, with the skin
// message numbered as after start-up while it lives.
class TSkinCommandHost {
public:
    TSkinCommandHost() {
        SkinMessage = kSkinMessageNumber;
        WNDCLASSW wc{};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc); // already there after the first host
        host_ = CreateWindowExW(0, kHostClass, nullptr, WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(host_, nullptr);
    }
    ~TSkinCommandHost() {
        roots_.clear();
        DestroyWindow(host_);
        SkinMessage = saved_;
    }
    TSkinCommandHost(const TSkinCommandHost&) = delete;
    TSkinCommandHost& operator=(const TSkinCommandHost&) = delete;

    // A windowed control with a window of its own, in the host window.
    TSkinPanel* Root(TReached* reached = nullptr) {
        roots_.push_back(std::make_unique<TSkinPanel>(nullptr, "root", reached));
        TSkinPanel* root = roots_.back().get();
        root->SetParentWindow(host_);
        root->HandleNeeded();
        return root;
    }

private:
    static constexpr const char16_t* kHostClass = u"SkinCommandsHost";
    uint32_t saved_ = SkinMessage;
    HWND host_ = nullptr;
    std::vector<std::unique_ptr<TSkinPanel>> roots_;
};
