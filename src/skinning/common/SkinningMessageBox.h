#pragma once
// The window skinning's message box: the window system's box, captioned by
// its kind unless a caption is given, with the icon of the kind and the
// layout of the buttons (MessageBoxCaption, MessageBoxStyle), owned by the
// application's active form. The application counts it as a modal window
// while it is up; the box disables the other windows of the thread and
// enables again exactly those it disabled. With mbHelp its 帮助 button asks
// the application for the help context (Application().HelpContext(context)).
// The position asked for is kept in MessageBoxX/MessageBoxY while the box is
// up, for the dialog skinning to move the box there.
//
//   ShowMessageBoxAt(u"", u"文件已存在，是否覆盖？", mtConfirmation, mbYes | mbNo, 0, -1, -1) == IDYES

#include "platform/rtl/String.h"
#include "skins/WindowSkinningServices.h"

// The screen position the box on the screen is to take; -1 when none was asked for.
extern int MessageBoxX;
extern int MessageBoxY;

int ShowMessageBoxAt(const String& caption, const String& text, TMsgDlgType type, TMsgDlgButtons buttons,
                     int helpContext, int x, int y);
