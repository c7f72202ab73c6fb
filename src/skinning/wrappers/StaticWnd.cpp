#include "skinning/wrappers/StaticWnd.h"

// Stand-in until the static wrappers are written.

void TacStaticWnd::acWndProc(TMessage& Message) { TacMainWnd::acWndProc(Message); }
void TacStaticWnd::AC_WMPaint(TMessage&) {}
bool TacStaticWnd::PaintText() { return true; }
void TacEdgeWnd::acWndProc(TMessage& Message) { TacStaticWnd::acWndProc(Message); }
void TacEdgeWnd::AC_WMPaint(TMessage&) {}
TacIconWnd::TacIconWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                       bool Repaint)
    : TacStaticWnd(AHandle, ASkinData, ASkinManager, SkinSection, Repaint) {}
TacIconWnd::~TacIconWnd() = default;
bool TacIconWnd::PaintText() { return false; }
void TacLinkWnd::acWndProc(TMessage& Message) { TacStaticWnd::acWndProc(Message); }
bool TacLinkWnd::PaintText() { return true; }
