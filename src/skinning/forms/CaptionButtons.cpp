// Caption buttons of a skinned form: their painting, hot and pressed states, and the hit test.

#include "skinning/forms/SkinProvider.h"

#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/Types.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollBar.h"
#include "skinning/wrappers/ScrollWnd.h"

bool CaptionBtnPressed = false;

namespace {

// The last hit code of a user title button that hot tracking and hints serve.
constexpr int kLastUserButtonCode = 1255;

bool CaptionRectHolds(const TRect& rect, TPoint point) {
    return point.X >= rect.Left && point.X < rect.Right && point.Y >= rect.Top && point.Y < rect.Bottom;
}

TsTitleButton* TitleButtonAt(const TsSkinProvider& provider, int index) {
    if (!provider.FTitleButtons || index < 0 || index >= provider.FTitleButtons->Count()) return nullptr;
    return provider.FTitleButtons->Items(index);
}

// The user title button of a hit code 1000 + i, or null.
TsTitleButton* TitleButtonOfCode(const TsSkinProvider& provider, int hitCode) {
    return TitleButtonAt(provider, hitCode - int(kHitUserButton));
}

// The button record of a hit code: system, MDI or user title button; null for any other code.
TsCaptionButton* CaptionButtonOfCode(TsSkinProvider& provider, int hitCode) {
    switch (hitCode) {
        case HTREDUCE: return &provider.ButtonMin;
        case HTZOOM: return &provider.ButtonMax;
        case HTCLOSE: return &provider.ButtonClose;
        case HTHELP: return &provider.ButtonHelp;
        case kHitMDIClose: return &provider.MDIClose;
        case kHitMDIRestore: return &provider.MDIMax;
        case kHitMDIMinimize: return &provider.MDIMin;
        default: break;
    }
    TsTitleButton* button = TitleButtonOfCode(provider, hitCode);
    return button ? &button->Data : nullptr;
}

void HideEveryTitleButtonHint(const TsSkinProvider& provider) {
    if (!provider.FTitleButtons) return;
    for (int i = 0; i < provider.FTitleButtons->Count(); ++i) provider.FTitleButtons->Items(i)->HideTitleButtonHint();
}

// The button of HitCode back in its normal state, its hint gone.
void MakeButtonNormal(TsSkinProvider& provider, int hitCode) {
    if (TsCaptionButton* button = CaptionButtonOfCode(provider, hitCode)) button->State = 0;
    if (TsTitleButton* titleButton = TitleButtonOfCode(provider, hitCode)) titleButton->HideTitleButtonHint();
}

bool FormMaximized(const TsSkinProvider& provider) {
    return provider.Form && provider.Form->WindowState() == wsMaximized;
}

bool FormHasHelpButton(const TsSkinProvider& provider) {
    return provider.Form && provider.Form->BorderIcons().Contains(biHelp);
}

// The minimize button takes a place among the caption items: shown, or the form is an icon.
bool MinimizeCounts(const TsSkinProvider& provider) {
    return provider.SystemMenu->VisibleMin() || IsIconic(provider.Form->Handle());
}

// The 1-based place, counted from the right, of the caption item holding P
// (window coordinates); 0 for none. Hidden items keep their place.
int ButtonIndexAt(TsSkinProvider& provider, TPoint p) {
    int position = 0;
    const auto test = [&](const TsCaptionButton& button, bool counts, bool shown) {
        if (!counts) return false;
        ++position;
        return shown && CaptionRectHolds(button.Rect, p);
    };
    TsSystemMenu& menu = *provider.SystemMenu;
    if (provider.HaveSysMenu) {
        if (test(provider.ButtonClose, true, true)) return position;
        if (test(provider.ButtonMax, menu.VisibleMax(), true)) return position;
        if (test(provider.ButtonMin, MinimizeCounts(provider), menu.VisibleMin())) return position;
        if (test(provider.ButtonHelp, FormHasHelpButton(provider), true)) return position;
    }
    if (provider.FTitleButtons)
        for (int i = 0; i < provider.FTitleButtons->Count(); ++i) {
            TsTitleButton* button = provider.FTitleButtons->Items(i);
            if (test(button->Data, true, button->Visible())) return position;
        }
    return 0;
}

// The hit code of the caption item at Position (ButtonIndexAt); HTCLIENT for
// none. Disabled system buttons answer HTCAPTION, disabled title buttons HTCLIENT.
int CaptionItemCode(TsSkinProvider& provider, int position) {
    if (position <= 0) return HTCLIENT;
    TsSystemMenu& menu = *provider.SystemMenu;
    const bool iconic = IsIconic(provider.Form->Handle());
    const bool help = FormHasHelpButton(provider);
    const bool minimizeCounts = MinimizeCounts(provider);
    int systemButtons = 0;
    if (provider.HaveSysMenu) systemButtons = 1 + int(menu.VisibleMax()) + int(minimizeCounts) + int(help);
    const int helpCode = help ? HTHELP : HTCLIENT;
    if (position <= systemButtons) {
        switch (position) {
            case 1: return HTCLOSE;
            case 2:
                if (menu.VisibleMax()) {
                    if (menu.EnabledMax()) return HTZOOM;
                    return !menu.EnabledRestore() || iconic ? HTCAPTION : HTZOOM;
                }
                if (minimizeCounts) return menu.EnabledMin() ? HTREDUCE : HTCAPTION;
                return helpCode;
            case 3:
                if (minimizeCounts) return iconic || menu.EnabledMin() ? HTREDUCE : HTCAPTION;
                return helpCode;
            default: return HTHELP;
        }
    }
    TsTitleButton* button = TitleButtonAt(provider, position - systemButtons - 1);
    if (!button || !button->Enabled()) return HTCLIENT;
    return int(kHitUserButton) + button->Index();
}

// HTLEFT ... HTBOTTOMRIGHT for a point on the sizing frame, else 0.
int SizingEdgeCode(TsSkinProvider& provider, TPoint p) {
    const HWND window = provider.Form->Handle();
    if (FormMaximized(provider) || !IsSizeableWindow(window) || provider.BorderForm) return 0;
    const int across = FormFrameWidth(window, provider.BorderForm, true);
    const int top = FormFrameHeight(window, provider.BorderForm, false);
    int code = 0;
    if (p.Y > provider.Form->Height() - across) code = HTBOTTOM;
    else if (p.Y < top) code = HTTOP;
    if (p.X < across) return code == HTTOP ? HTTOPLEFT : code == HTBOTTOM ? HTBOTTOMLEFT : HTLEFT;
    if (p.X > provider.Form->Width() - across) return code == HTTOP ? HTTOPRIGHT : code == HTBOTTOM ? HTBOTTOMRIGHT : HTRIGHT;
    return code;
}

// The square between the form's two skinned scroll bars holds the screen point.
bool InScrollSizeBox(const TsSkinProvider& provider, TPoint screenPoint) {
    const TacScrollWnd* wrapper = provider.ListSW;
    if (!wrapper || !wrapper->sBarHorz || !wrapper->sBarVert) return false;
    if (!wrapper->sBarHorz->fScrollVisible || !wrapper->sBarVert->fScrollVisible) return false;
    TRect horz, vert;
    GetHorzBarRect(*wrapper, wrapper->CtrlHandle, horz);
    GetVertBarRect(*wrapper, wrapper->CtrlHandle, vert);
    const TRect box = wrapper->fLeftScrollbar ? TRect{vert.Left, horz.Top, horz.Left, horz.Bottom}
                                              : TRect{horz.Right, horz.Top, vert.Right, horz.Bottom};
    return CaptionRectHolds(box, screenPoint);
}

// Below the caption and the menu line: the size grip's corner or the client.
int ClientAreaCode(TsSkinProvider& provider, TPoint p, TPoint screenPoint) {
    TsSkinManager* manager = provider.SkinData()->SkinManager();
    const int grip = manager ? manager->ConstData.GripRightBottom : -1;
    if (!manager || !manager->IsValidImgIndex(grip)) return HTCLIENT;
    if (!provider.GripVisible() && !InScrollSizeBox(provider, screenPoint)) return HTCLIENT;
    TPoint corner = provider.GripPosition(grip);
    if (provider.BorderForm) {
        corner.X -= ExBorderDelta(provider.BorderForm) + provider.ShadowSize().Left;
        corner.Y -= ExTitleDelta(provider.BorderForm) + provider.ShadowSize().Top;
    }
    return p.X > corner.X && p.Y > corner.Y ? HTBOTTOMRIGHT : HTCLIENT;
}

// The menu rows: the menu, or the maximized MDI child's buttons at their end.
int MenuRowsCode(TsSkinProvider& provider, TPoint p) {
    if (!provider.MDIButtonsVisible()) return HTMENU;
    const TRect shadow = provider.ShadowSize();
    const TPoint inImage{p.X + shadow.Left + ExBorderDelta(provider.BorderForm),
                         p.Y + shadow.Top + ExTitleDelta(provider.BorderForm)};
    for (const TsCaptionButton* button : {&provider.MDIClose, &provider.MDIMax, &provider.MDIMin})
        if (CaptionRectHolds(button->Rect, inImage)) return int(button->HitCode);
    return HTMENU;
}

} // namespace

void TsSkinProvider::PaintCaptionButtons() {}

void TsSkinProvider::RepaintCaptionButton(int) {}

void TsSkinProvider::SetHotHT(int hitCode, bool repaint) {
    if (!FDrawNonClientArea) return;
    if (hitCode != CurrentHT && CurrentHT > 0) {
        const int previous = CurrentHT;
        MakeButtonNormal(*this, previous);
        if (repaint) RepaintCaptionButton(previous);
    }
    CurrentHT = hitCode;
    if (CaptionBtnPressed || hitCode < 1) return;
    if (TsCaptionButton* button = CaptionButtonOfCode(*this, hitCode)) button->State = 1;
    if (hitCode <= kLastUserButtonCode)
        if (TsTitleButton* titleButton = TitleButtonOfCode(*this, hitCode)) titleButton->ShowTitleButtonHint();
    if (repaint) RepaintCaptionButton(hitCode);
}

void TsSkinProvider::SetPressedHT(int hitCode) {
    if (hitCode != CurrentHT && CurrentHT != 0) {
        const int previous = CurrentHT;
        MakeButtonNormal(*this, previous);
        HideEveryTitleButtonHint(*this);
        RepaintCaptionButton(previous);
    }
    CurrentHT = hitCode;
    switch (hitCode) {
        case HTZOOM: {
            const bool allowed =
                SystemMenu && (SystemMenu->EnabledMax() || (FormMaximized(*this) && SystemMenu->EnabledRestore()));
            if (!allowed) {
                CurrentHT = 0;
                return;
            }
            ButtonMax.State = 2;
            break;
        }
        case kHitMDIRestore:
            if (SystemMenu && SystemMenu->EnabledMax()) MDIMax.State = 2;
            break;
        default:
            if (TsCaptionButton* button = CaptionButtonOfCode(*this, hitCode)) button->State = 2;
            if (TsTitleButton* titleButton = TitleButtonOfCode(*this, hitCode)) titleButton->HideTitleButtonHint();
            break;
    }
    CaptionBtnPressed = true;
    RepaintCaptionButton(hitCode);
}

int TsSkinProvider::HitTest(const TMessage& message) {
    if (!Form || !Form->HandleAllocated()) return HTNOWHERE;
    const TPoint screenPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    const TPoint origin = FormScreenOrigin();
    const TPoint p{screenPoint.X - origin.X, screenPoint.Y - origin.Y};
    const HWND window = Form->Handle();

    // A border form answers for the caption it draws.
    if (!BorderForm) {
        if (!SystemMenu) PrepareForm();
        if (SystemMenu) {
            const int code = CaptionItemCode(*this, ButtonIndexAt(*this, p));
            if (code != HTCLIENT) return code;
        }
    }
    if (const int edge = SizingEdgeCode(*this, p)) return edge;

    const int frameTop = FormFrameHeight(window, BorderForm, false);
    const int captionBottom = SysCaptionHeight(Form) + FormFrameHeight(window, BorderForm, true);
    if (p.Y >= 0 && p.Y <= captionBottom) {
        const int menuTop = frameTop + SysCaptionHeight(Form);
        if (p.Y >= menuTop && p.Y <= frameTop + CaptionHeight(false) + MenuHeight()) return HTMENU;
        return CaptionRectHolds(FIconRect, p) ? HTSYSMENU : HTCAPTION;
    }
    if (p.Y > captionBottom + LinesCount() * MenuHeight()) return ClientAreaCode(*this, p, screenPoint);
    return MenuRowsCode(*this, p);
}

void TsSkinProvider::HandleNCMouseMove(TMessage& message) {
    const int code = HitTest(message);
    message.WParam = WPARAM(code);
    const bool captionItem = code == HTREDUCE || code == HTZOOM || code == HTCLOSE || code == HTHELP ||
                             (code >= int(kHitMDIClose) && code <= int(kHitMDIMinimize)) ||
                             (code >= int(kHitUserButton) && code <= 1100) || (code >= 2000 && code <= 2100);
    if (captionItem) {
        SetHotHT(code, true);
        return;
    }
    SetHotHT(0, true);
    CallOldWndProc(message);
}
