// The main window's drop target: one existing file, or one folder of a
// DVD-Video disc, dropped on the task list becomes a new conversion.

#include "app/mainwindow/MainForm.h"
#include "app/wizards/DvdSource.h"
#include "controls/dragdrop/DropTarget.h"
#include "platform/rtl/Files.h"

// The loop counts on after the first match, because a second one makes the drop ambiguous. A file
// with an ordinary folder gives the file; two files give an empty string.
String DroppedFileToConvert(const TUnicodeStrings& files) {
    String found;
    int existing = 0;
    for (int i = 0; i < files.Count(); ++i) {
        const String name = files[i];
        if (name.IsEmpty() || !(FileExists(name) || (DirectoryExists(name) && DvdVideoAt(name)))) continue;
        found = name;
        ++existing;
    }
    return existing == 1 ? found : String();
}

void TFormMain::CreateDropTarget(TWinControl* taskList) {
    dropFile = new TDropFileTarget(this);
    dropFile->DragTypes = TDragTypes{dtCopy, dtMove, dtLink};
    // The answer lambda reads the file names while the drag is still going on, so they have to be
    // fetched on entering.
    dropFile->GetDataOnEnter = true;
    dropFile->SetTarget(taskList);
    const auto answer = [this](TObject*, TShiftState, TPoint, DWORD& effect) {
        effect = DroppedFileToConvert(dropFile->Files()).IsEmpty() ? DROPEFFECT_NONE : DROPEFFECT_LINK;
    };
    dropFile->OnEnter = answer;
    dropFile->OnDragOver = answer;
    // The files are judged again at the drop by the same rule that chose the cursor effect, and a
    // refused drop does nothing.
    dropFile->OnDrop = [this](TObject*, TShiftState, TPoint, DWORD&) {
        const String file = DroppedFileToConvert(dropFile->Files());
        if (!file.IsEmpty()) NewConversion(file);
    };
}
