#pragma once
// Extended and validate edits under test: a shown form to put them on, keys
// typed through the desktop, and the locale put back after each test.

#include <gtest/gtest.h>

#include "controls/XcComboEditFixture.h"
#include "controls/XcValidateEdit.h"
#include "platform/rtl/Format.h"
#include "platform/win/Constants.h"

// The process's format settings, as they were, again at the end of the scope.
class TFormatSettingsScope {
public:
    TFormatSettingsScope() : saved_(FormatSettings()) {}
    ~TFormatSettingsScope() { FormatSettings() = saved_; }

private:
    TFormatSettings saved_;
};

class XcEditTest : public FormTest {
protected:
    template <class T = TXcValidateEdit>
    T* NewEdit(int left = 10, int top = 10) {
        auto* edit = new T(form);
        edit->SetBounds(left, top, 120, edit->Height());
        edit->SetParent(form);
        return edit;
    }
    // The key of a character on a US keyboard; letters and the rest of the
    // world come as the text of the "A" key.
    static UINT KeyOf(char16_t c) {
        if (c >= u'0' && c <= u'9') return c;
        if (c >= u'a' && c <= u'z') return c - u'a' + u'A';
        switch (c) {
        case u'-': return VK_OEM_MINUS;
        case u'+': return VK_OEM_PLUS;
        case u'.': return VK_OEM_PERIOD;
        case u',': return VK_OEM_COMMA;
        case u'_': return VK_OEM_MINUS;
        case u'(': return '9';
        case u' ': return VK_SPACE;
        default: return 'A';
        }
    }
    // Each character of Text typed on the focused control.
    static void Type(const String& text) {
        for (char16_t c : text) DesktopPress(KeyOf(c), String(1, c));
        Application().ProcessMessages();
    }
    static void Press(UINT vk, const String& text = String()) {
        DesktopPress(vk, text);
        Application().ProcessMessages();
    }
    // Focus on another control of the form, so that Edit leaves.
    void Leave() {
        if (!elsewhere_) elsewhere_ = NewEdit<TEdit>(10, 200);
        elsewhere_->SetFocus();
        Application().ProcessMessages();
    }

    TFormatSettingsScope locale_;
    TStartedUiUnits units_;
    TDesktopMetricsScope desktopScope_;
    TForm* form = ShownForm({100, 100, 500, 400});

private:
    TEdit* elsewhere_ = nullptr;
};
