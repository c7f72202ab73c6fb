/*
 * Opens three modal dialogs in turn and takes a screenshot of each with nobody at the keyboard.
 * Each dialog is opened by a callback that blocks in the dialog's own message loop; a timer armed
 * beforehand fires inside that loop, saves the screen and posts the close that lets the callback
 * return. The results are combined without short-circuiting, so a failed dialog does not skip the
 * later ones.
 */
#include "SkinningDialogs.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "DemoDesktop.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Timer.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/win/Constants.h"
#include "platform/win/controls/MessageBox.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"
#include "platform/win/shell/FileChooser.h"
#include "platform/win/shell/ItemIdLists.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/window/Windows.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

namespace {

// Runs Show (a modal dialog); once the dialog has been up for a while it is
// saved as <output><Suffix>.png and closed. False when no skinned dialog was
// up or the screen could not be saved.
bool SaveWhileUp(const QString& outputPath, const char* suffix, const char* what, const std::function<void()>& show) {
    bool saved = false;
    TTimer grab(nullptr);
    grab.SetInterval(900);
    grab.SetOnTimer([&](TObject*) {
        // Switched off first so the grab happens once, even if saving the screen lets further
        // timer messages through.
        grab.SetEnabled(false);
        const HWND dialog = GetActiveWindow();
        const bool skinned = dialog && IsSkinnedWnd(dialog);
        std::printf("%s %s\n", what, skinned ? "shown skinned" : "not skinned");
        saved = skinned && SaveScreen(DemoSiblingPath(outputPath, suffix));
        // Closed whether or not it is skinned, since show() returns only after the dialog has
        // gone.
        if (dialog) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    show();
    return saved;
}

} // namespace

bool ShowSkinnedDialogs(const QString& outputPath, HWND owner, const std::filesystem::path& folder) {
    // The folder 视频 must exist before the next loop, because an ofstream does not create folders.
    for (const char* name : {"视频/电影", "视频/家庭录像 2026", "转换输出"}) std::filesystem::create_directories(folder / name);
    for (const char* name : {"假期 2026.mp4", "电影 预告片.mkv"}) std::ofstream(folder / "视频" / name) << "demo";
    const String root = String::FromUtf8(folder.string());
    bool shown = SaveWhileUp(outputPath, "-msgbox", "the message box", [&] {
        // The Cancel button matters: a message box with only Yes and No cannot be dismissed by
        // WM_CLOSE.
        MessageBoxW(owner, u"文件“假期 2026.mp4”已存在。\n是否覆盖原文件？选择“否”将以新名称保存。", u"视频转换",
                    MB_YESNOCANCEL | MB_ICONQUESTION);
    });
    shown &= SaveWhileUp(outputPath, "-folder", "the folder dialog", [&] {
        ITEMIDLIST* rootList = ItemIdListFromPath(root);
        BROWSEINFOW info{};
        info.hwndOwner = owner;
        info.pidlRoot = rootList;
        info.lpszTitle = u"请选择输出文件夹:";
        info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
        // The returned item list is the caller's to free; a cancelled dialog gives null, which
        // ILFree accepts.
        ILFree(SHBrowseForFolderW(&info));
        ILFree(rootList);
    });
    shown &= SaveWhileUp(outputPath, "-file", "the file dialog", [&] {
        // The hooked form's controls are wrapped by the manager's class lists:
        // its places list with the edits.
        TStringList& edits = *DefaultManager->ThirdLists[0];
        // The list belongs to the shared default manager, so the check keeps a second call from
        // adding the name twice.
        if (edits.IndexOf(u"TListBox") < 0) edits.Add(u"TListBox");
        SetFileDialogMode(TFileDialogMode::fdOwnOnly);
        TOpenDialog dialog(nullptr);
        dialog.SetTitle(u"选择视频文件");
        dialog.SetFilter(u"视频文件 (*.mp4;*.mkv)|*.mp4;*.mkv|所有文件 (*.*)|*.*");
        dialog.SetInitialDir(String::FromUtf8((folder / "视频").string()));
        dialog.Execute();
    });
    return shown;
}
