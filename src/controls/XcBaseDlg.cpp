/*
 * Publishes AboutXCL for the dialog base; the two derived bases publish nothing of their own.
 */
#include "controls/XcBaseDlg.h"

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED(TXcCommonDialog, c) {
    c.Property("AboutXCL", &TXcCommonDialog::AboutXCL, &TXcCommonDialog::SetAboutXCL);
}
RTL_PUBLISHED_NONE(TXcCommonDialogP);
RTL_PUBLISHED_NONE(TXcCommonDialogF);
