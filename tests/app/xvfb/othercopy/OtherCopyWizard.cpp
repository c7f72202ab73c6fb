// Another copy of the program on the test's X server, in its new conversion
// wizard: a dialog of the wizard's size at the top of the screen, across the
// middle where a notice comes, with its 保存路径 field, until SIGTERM ends it.

#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/backend/qt/QtDesktopSession.h"

int main(int argc, char** argv) {
    const TQtDesktopSession desktop(argc, argv);
    RegisterUiUnits();
    InitializeUnits();
    TForm* wizard = Application().CreateForm<TForm>();
    wizard->BeginLoading();
    wizard->SetCaption(u"新建转换任务");
    wizard->SetBorderStyle(bsDialog);
    wizard->SetClientWidth(560);
    wizard->SetClientHeight(440);
    wizard->SetLeft((Screen().Width() - wizard->Width()) / 2);
    wizard->SetTop(0);
    auto* label = new TLabel(wizard);
    label->SetParent(wizard);
    label->SetCaption(u"保存路径：");
    label->SetBounds(16, 392, 70, 20);
    auto* folder = new TEdit(wizard);
    folder->SetParent(wizard);
    folder->SetText(u"/home/user/Conversion");
    folder->SetBounds(90, 388, 454, 24);
    wizard->EndLoading();
    Application().Run();
    FinalizeUnits();
    return 0;
}
