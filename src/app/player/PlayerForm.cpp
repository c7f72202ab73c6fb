/*
 * Plays one file in a window built around a preview frame whose marking controls are hidden.
 * PlayerMain prepares the units, the application and the desktop session, settles the file name,
 * then creates the form, shows it and starts playback before entering the message loop. Components
 * are destroyed while the session and the two installed services still exist, and the units are
 * finalized after those have gone.
 */
#include "app/player/PlayerForm.h"

#include "app/program/ProgramMain.h"
#include "app/shared/MessageBoxes.h"
#include "app/wizards/SourceFileFilter.h"
#include "app/wizards/SourcePreview.h"
#include "engine/AVLib.h"
#include "engine/AVUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/rtl/Utf8Lossless.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/backend/qt/DbusDesktopServices.h"
#include "platform/win/backend/qt/PortalFileChooser.h"
#include "platform/win/backend/qt/QtDesktopSession.h"
#include "preview/FilterGraph.h"

namespace {

const String kPlayerCaption = u"Ostrel 播放器";

// The file to play: the first argument, else one chosen in the open dialog;
// empty when none was.
String PlayerFileName(int argc, char** argv) {
    // A relative argument is resolved against the current folder; further arguments are not looked
    // at.
    if (argc > 1) return ExpandFileName(FromUtf8Lossless(argv[1]));
    TOpenDialog dialog(nullptr);
    dialog.SetTitle(u"打开");
    dialog.SetFilter(SourceFileFilter());
    TOpenOptions options = dialog.Options();
    dialog.SetOptions(options.Include(ofFileMustExist));
    return dialog.Execute() ? dialog.FileName() : String();
}

} // namespace

TFormPlayer::TFormPlayer(TComponent* owner) : TForm(owner) {
    SetCaption(kPlayerCaption);
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(480);
    FramePreview = new TFramePreview(this);
    FramePreview->SetAlign(TAlign::alClient);
    FramePreview->SetParent(this);
    FramePreview->pnlTop->SetVisible(false);
    for (TAction* mark : {FramePreview->actSetStart, FramePreview->actSetEnd}) mark->SetVisible(false);
    FramePreview->lblStart->SetVisible(false);
    FramePreview->lblEnd->SetVisible(false);
    FramePreview->FitMarks();
}

bool TFormPlayer::Play(const String& fileName) {
    SetCaption(kPlayerCaption + u" - " + ExtractFileName(fileName));
    FramePreview->OpenPreview(fileName);
    // Active is asked first, so Play is not called on a graph that did not open. The caption names
    // the file either way.
    return FramePreview->FilterGraph->Active() && FramePreview->FilterGraph->Play();
}

int PlayerMain(int argc, char** argv) {
    RegisterUiUnits();
    InitializeUnits();
    {
        // The inner block ends the session and both scopes before the units are finalized. Locals
        // go in reverse order, so each scope ends before the service object it was given.
        Application().Initialize();
        const TQtDesktopSession desktop(argc, argv);
        TDbusDesktopServices desktopServices;
        const TDesktopServicesScope desktopServicesInstalled(desktopServices);
        TPortalFileChooser fileChooser;
        const TFileChooserScope fileChooserInstalled(fileChooser);
        SetShellFormatSettings();
        Application().SetTitle(kPlayerCaption);
        // Without a name no form is created and the loop is not entered; control goes straight to
        // the cleanup.
        if (const String fileName = PlayerFileName(argc, argv); !fileName.IsEmpty()) {
            auto* form = Application().CreateForm<TFormPlayer>();
            form->Show();
            form->Play(fileName);
            Application().Run();
        }
        Application().DestroyComponents();
    }
    FinalizeUnits();
    UnloadAVLibAtExit();
    return 0;
}
