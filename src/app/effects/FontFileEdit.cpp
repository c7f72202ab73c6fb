#include "app/effects/FontFileEdit.h"

#include "controls/XcFilenameEdit.h"

void SetUpFontFileEdit(TXcFilenameEdit& edit) {
    // Debian's Chinese fonts come as collections (.ttc), so those and OpenType
    // files are offered after the TrueType files.
    edit.SetFilter(u"Font File(*.ttf)|*.ttf|Font Collection, OpenType(*.ttc;*.otf)|*.ttc;*.otf");
    edit.SetInitialDir(u"/usr/share/fonts");
}
