#pragma once
// A clipboard of plain text that the edit tests install and read.

#include <optional>

#include "platform/win/dataxfer/TextClipboard.h"

class TTestTextClipboard final : public ITextClipboard {
public:
    std::optional<String> GetText() override { return text; }
    void SetText(const String& value) override { text = value; }
    std::optional<String> text;
};
