#pragma once
// A message-box service for the shell's tests: records every box with the
// thread it was shown on and answers what the test says.

#include <functional>
#include <thread>
#include <vector>

#include "platform/ui/MessageBoxService.h"
#include "platform/win/Constants.h"

class TRecordingMessageBoxes final : public IMessageBoxService {
public:
    struct TBox {
        String Text, Caption;
        uint32_t Flags;
        std::thread::id Thread;
    };

    int Show(const String& text, const String& caption, uint32_t flags) override {
        Boxes.push_back({text, caption, flags, std::this_thread::get_id()});
        if (OnShow) OnShow(Boxes.back());
        return Answer;
    }

    std::vector<TBox> Boxes;
    int Answer = IDOK;
    // Looks at the windows while the box is up.
    std::function<void(const TBox&)> OnShow;
};
