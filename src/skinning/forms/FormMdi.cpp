// The MDI side of a skinned form: the MDI main form's client wrapper, its
// frame renewed when its children change, the window menu's list of
// children, the MDI buttons strip kept over the menu line during a menu
// loop, and the MDI messages of the form's window procedure.

#include "skinning/forms/SkinProvider.h"

#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/User.h"
#include "platform/win/menus/Menus.h"
#include "platform/win/system/SystemMetrics.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/FormMessageHelpers.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/MDIForm.h"

TForm* MDIIconsForm = nullptr;

namespace {

// The strip over the right end of the menu line that the MDI buttons take.
constexpr int kMDIIconsStripWidth = 60;
// The Tag of the provider's helper forms.
constexpr intptr_t kMDIIconsFormTag = -98;
// GetMenuStringW's buffer for an entry of the window menu.
constexpr int kWindowMenuEntryBuffer = 255;

int MDIIconsStripHeight() { return GetSystemMetrics(SM_CYMENU) + 3; }

// Where MDIIconsForm lies, relative to the MDI main form's window: the right
// end of the menu line's first row.
TPoint MDIIconsOrigin(TsSkinProvider& provider) {
    const HWND window = provider.FormHandle();
    return TPoint{provider.Form->Width() - FormFrameWidth(window, provider.BorderForm, false) - kMDIIconsStripWidth,
                  FormFrameWidth(window, provider.BorderForm, false) + SysCaptionHeight(provider.Form)};
}

// Whether the entry at Position of the popup was put there by the window
// system (the client's own list of children): it carries no framework item.
bool SystemListEntry(HMENU popup, UINT position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
    if (!GetMenuItemInfoW(popup, position, TRUE, &info) || info.dwItemData != 0) return false;
    if (info.fType & MFT_SEPARATOR) return true;
    char16_t text[kWindowMenuEntryBuffer]{};
    return GetMenuStringW(popup, position, text, kWindowMenuEntryBuffer, MF_BYPOSITION) > 0;
}

} // namespace

void RefreshMDIParentFrame(bool full) {
    TsSkinProvider* parent = MDISkinProvider;
    if (!parent || !parent->Form) return;
    const HWND window = parent->FormHandle();
    if (!parent->DrawNonClientArea()) {
        RedrawFormWindow(window, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
        return;
    }
    TsCommonData* data = parent->SkinData();
    data->BeginUpdate();
    if (parent->MDIForm) parent->MDIForm->UpdateMDIIconItem();
    data->BGChanged = true;
    delete std::exchange(parent->FGlow1, nullptr);
    delete std::exchange(parent->FGlow2, nullptr);
    parent->MenuChanged = true;
    parent->FLinesCount = -1;
    data->EndUpdate();
    RedrawFormWindow(parent->Form->ClientHandle(),
                     full ? RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE
                          : RDW_FRAME | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE);
    RedrawFormWindow(window, RDW_FRAME | RDW_INVALIDATE);
    if (full && parent->BorderForm) parent->BorderForm->UpdateExBordersPos(true, 255);
}

void TsSkinProvider::HookMDI(bool active) {
    if (!active) {
        delete std::exchange(MDIForm, nullptr);
        return;
    }
    // A support whose client lost its wrapper is made again.
    const HWND client = Form ? Form->ClientHandle() : nullptr;
    if (MDIForm && !(client && SendSkinCommandToWnd(client, SkinCmdIsSkinned) == 1))
        delete std::exchange(MDIForm, nullptr);
    if (MDIForm) return;
    MDISkinProvider = this;
    MDIForm = new TsMDIForm(this);
    MDIForm->ConnectToClient();
}

void TsSkinProvider::MdiIcoFormPaint(TObject* sender) {
    auto* strip = dynamic_cast<TForm*>(sender);
    TBitmap* image = SkinData()->FCacheBmp;
    if (!strip || !image || !FormHandle()) return;
    // What the frame image shows under the strip's place.
    const TRect shadow = ShadowSize();
    const TPoint at = MDIIconsOrigin(*this);
    BitBlt(strip->Canvas()->Handle(), 0, 0, kMDIIconsStripWidth, MDIIconsStripHeight(), image->Canvas()->Handle(),
           at.X + shadow.Left + ExBorderDelta(BorderForm), at.Y + shadow.Top + ExTitleDelta(BorderForm), SRCCOPY);
}

void TsSkinProvider::MDIChildItemClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    const size_t index = size_t(item->Tag() & ~kMDIChildEntryTag);
    if (index >= WindowMenuChildren.size() || !WindowMenuChildren[index]) return;
    // Only the child the entry was made for, while it is still there; the
    // client makes it the active one too.
    TForm* named = WindowMenuChildren[index];
    for (int i = 0; i < Form->MDIChildCount(); ++i)
        if (Form->MDIChildren(i) == named) {
            named->BringToFront();
            SendMessageW(Form->ClientHandle(), WM_MDIACTIVATE, WPARAM(named->Handle()), 0);
            return;
        }
}

void TsSkinProvider::BuildMDIWindowMenu(TMessage& message) {
    const auto popup = reinterpret_cast<HMENU>(message.WParam);
    if (HIWORD(message.LParam)) EnableMenuItem(popup, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    TMenuItem* windowMenu = Form->WindowMenu();
    // The entries of the previous showing go first: each child is listed once.
    if (windowMenu)
        for (int i = windowMenu->Count() - 1; i >= 0; --i)
            if (windowMenu->Items(i)->Tag() & kMDIChildEntryTag) delete windowMenu->Items(i);
    WindowMenuChildren.clear();
    if (Form->FormStyle() != fsMDIForm || Form->MDIChildCount() == 0 || !windowMenu) return CallOldWndProc(message);
    message.Result = 0;
    if (!windowMenu->HandleAllocated() || windowMenu->Handle() != popup) return;

    for (int i = 0; i < windowMenu->Count(); ++i) windowMenu->Items(i)->InitiateAction();
    if (windowMenu->Count() == 0 || !windowMenu->Items(windowMenu->Count() - 1)->IsLine()) {
        auto* separator = new TMenuItem(Form);
        separator->SetCaption(u"-");
        windowMenu->Add(separator);
    }
    TForm* active = Form->ActiveMDIChild();
    for (int i = 0; i < Form->MDIChildCount(); ++i) {
        TForm* child = Form->MDIChildren(i);
        WindowMenuChildren.push_back(child);
        if (!child->Visible()) continue;
        auto* entry = new TMenuItem(Form);
        entry->SetCaption(child->Caption());
        entry->OnClick = [this](TObject* item) { MDIChildItemClick(item); };
        entry->SetTag(intptr_t(i) | kMDIChildEntryTag);
        entry->SetChecked(child == active);
        windowMenu->Add(entry);
    }
    // The client lists the children again whenever the menu changes: its list goes last.
    for (int position = GetMenuItemCount(popup) - 1; position >= 0; --position)
        if (SystemListEntry(popup, UINT(position))) DeleteMenu(popup, UINT(position), MF_BYPOSITION);
}

// --- MDI and menu-loop messages ---------------------------------------------------------------

void TsSkinProvider::WMEnterMenuLoop(TMessage& message) {
    if (Form->FormStyle() == fsMDIForm && !InMenu && skinning::formmessages::ShowsMaximizedMDIChild(*this)) {
        InMenu = true;
        if (!MDIIconsForm) {
            MDIIconsForm = new TForm(&Application());
            MDIIconsForm->SetTag(kMDIIconsFormTag);
            MDIIconsForm->SetName(u"acMDIIcons");
            MDIIconsForm->SetBorderStyle(bsNone);
            MDIIconsForm->OnPaint = [this](TObject* sender) { MdiIcoFormPaint(sender); };
        }
        RECT window{};
        GetWindowRect(FormHandle(), &window);
        const TPoint at = MDIIconsOrigin(*this);
        // Shown with its painting: a window shown without it holds nothing yet.
        SetWindowPos(MDIIconsForm->Handle(), HWND_TOP, window.left + at.X, window.top + at.Y, kMDIIconsStripWidth,
                     MDIIconsStripHeight(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    CallOldWndProc(message);
}

void TsSkinProvider::WMExitMenuLoop(TMessage& message) {
    InMenu = false;
    delete std::exchange(MDIIconsForm, nullptr);
    CallOldWndProc(message);
}

void TsSkinProvider::WMMDIActivate(TMessage& message) {
    CallOldWndProc(message);
    TsSkinProvider* parent = MDISkinProvider;
    if (Form->FormStyle() != fsMDIChild || !parent || FormPartDying(parent) || FormPartDying(parent->Form)) return;
    if (Form->WindowState() == wsMaximized) {
        parent->SendToProvider(WM_NCPAINT);
        RefreshMDIParentFrame(true);
    } else {
        // The main form's menu line takes this child's menu items anew.
        MenusInitialized = false;
        parent->MenuChanged = true;
        parent->SkinData()->BGChanged = true;
        parent->FLinesCount = -1;
        parent->SendToProvider(WM_NCPAINT);
    }
    ActiveChildProvider = this;
}
