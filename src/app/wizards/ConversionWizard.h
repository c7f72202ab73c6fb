#pragma once
// What the two conversion wizards look alike in: the wizard control with its
// Chinese buttons filling the form, and pages under a bold 45-pixel header.

#include "platform/rtl/String.h"

class TForm;
class TXcWizard;
class TXcWizardInteriorPage;

// The height of a page's header; a page's controls begin below it.
inline constexpr int kWizardHeaderHeight = 45;

// The wizard filling Form: "< 返回", "添加特效", "开始转!" (OK) and "取消".
TXcWizard* NewConversionWizard(TForm* form);
// A page of Wizard, owned by Form, titled Title without a subtitle.
TXcWizardInteriorPage* AddConversionWizardPage(TForm* form, TXcWizard* wizard, const String& title);
