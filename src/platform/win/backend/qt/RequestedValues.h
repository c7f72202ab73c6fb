#pragma once
// The places (or the sizes) a window asked the window system for, and which
// of its reports the window hears. A report is news unless it is the late
// answer to a request since replaced whose answer is still owed: that one is
// held back. A window manager may refuse the newer request and only report
// the earlier value again, which looks just like the late answer: once the
// window manager has answered all it will (Settle), whatever it reported last
// is heard.
//
//   asked A, asked B, reported A: held back (B is owed)
//   then reported B: heard, A never was;  or Settle: A is heard

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename TValue>
class TRequestedValues {
public:
    void Ask(const TValue& value) {
        if (!asked_.empty() && asked_.back() == value) return;
        if (asked_.size() == kRemembered) asked_.erase(asked_.begin());
        asked_.push_back(value);
    }

    // Whether the window hears Reported. The same value may be reported more
    // than once (the server's notice and the window manager's): it stays
    // asked until a later one is reported. A value never asked for is the
    // window manager's own or the user's, and no request is owed any more.
    bool Report(const TValue& reported) {
        const auto found = std::find(asked_.begin(), asked_.end(), reported);
        if (found == asked_.end()) {
            asked_.clear();
            holding_ = false;
            return true;
        }
        asked_.erase(asked_.begin(), found);
        holding_ = asked_.size() > 1;
        return !holding_;
    }

    // Whether a report is held back, waiting for the answer still owed.
    bool HoldsBack() const noexcept { return holding_; }

    // The window manager has answered all it will: no request is owed any more.
    void Settle() noexcept {
        asked_.clear();
        holding_ = false;
    }

private:
    // A window manager that never answers leaves no more than a few.
    static constexpr size_t kRemembered = 8;
    std::vector<TValue> asked_;
    bool holding_ = false;
};
