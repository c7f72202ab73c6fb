// The form skin provider's life: construction and hooking, preparation when a
// skin is active, the links to other components, the border window and the
// system-menu style, and destruction.

#include "skinning/forms/FormGeometry.h"
#include "skinning/forms/SkinProvider.h"

#include <typeinfo>
#include <utility>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timer.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/LinuxAdaptations.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/DwmBinding.h"
#include "skinning/common/ThreadedTimer.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/CtrlAdapter.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/SystemMenu.h"
#include "skinning/forms/TitleBar.h"
#include "skinning/forms/TitleOptions.h"
#include "skinning/wrappers/ScrollWnd.h"
#include "skins/SkinChangeTransition.h"
#include "skins/SkinData.h"
#include "skins/SkinsUnits.h"

// Takes a form over in two stages. Construction makes the skin data and caption objects and puts
// NewWndProc on the form; PrepareForm, which needs a window and an active skin, then makes the
// system menu, picks the glyphs and replaces the system frame. AfterConstruction reaches
// PrepareForm directly, while Loaded reaches it through LoadInit, which also wraps the child
// controls. Two flags hold this back: RTEmpty marks a provider that must never touch its form,
// RTInit one whose preparation is postponed. Skin lookups go through the manager held by
// SkinData(), so a missing manager ends these steps early. The destructor undoes the work in an
// order that keeps the provider usable while others still call into it.
RTL_PUBLISHED(TsSkinProvider, c) {
    using P = TsSkinProvider;
    c.Property("AddedTitle", &P::AddedTitle);
    c.Property("AllowAnimation", &P::AllowAnimation, &P::SetAllowAnimation).Default(true);
    c.Property("AllowExtBorders", &P::AllowExtBorders, &P::SetAllowExtBorders).Default(true);
    c.Property("AllowBlendOnMoving", &P::AllowBlendOnMoving, &P::SetAllowBlendOnMoving).Default(true);
    c.Property("CaptionAlignment", &P::CaptionAlignment, &P::SetCaptionAlignment).Default(taLeftJustify);
    c.Property("DrawNonClientArea", &P::DrawNonClientArea, &P::SetDrawNonClientArea).Default(true);
    c.Property("DrawClientArea", &P::DrawClientArea, &P::SetDrawClientArea).Default(true);
    c.Property("SkinData", &P::SkinData);
    c.Property("GripMode", &P::GripMode, &P::SetGripMode).Default(gmNone);
    c.Property("MakeSkinMenu", &P::MakeSkinMenu, &P::SetMakeSkinMenu).Default(false);
    c.Property("MenuLineSkin", &P::MenuLineSkin, &P::SetMenuLineSkin);
    c.Property("ResizeMode", &P::ResizeMode, &P::SetResizeMode).Default(rmStandard);
    c.Property("ScreenSnap", &P::ScreenSnap, &P::SetScreenSnap).Default(false);
    // A default only tells the streaming system which value need not be stored; it does not set
    // the field. It must therefore equal the initialiser in the class: 10 here and FSnapBuffer =
    // 10 there. If the two differ, a form saved with the default loads with the other value.
    c.Property("SnapBuffer", &P::SnapBuffer, &P::SetSnapBuffer).Default(10);
    c.Property("ShowAppIcon", &P::ShowAppIcon, &P::SetShowAppIcon).Default(true);
    c.Property("SysSubMenu", &P::SysSubMenu);
    c.Property("TitleBar", &P::TitleBar, &P::SetTitleBar);
    c.Property("TitleButtons", &P::TitleButtons, &P::SetTitleButtons);
    c.Property("TitleIcon", &P::TitleIcon);
    c.Property("TitleSkin", &P::TitleSkin, &P::SetTitleSkin);
    c.Property("UseGlobalColor", &P::UseGlobalColor, &P::SetUseGlobalColor).Default(true);
    c.Property("OnAfterAnimation", &P::OnAfterAnimation, &P::SetOnAfterAnimation);
    c.Property("OnExtHitTest", &P::OnExtHitTest, &P::SetOnExtHitTest);
    c.Property("OnSkinItem", &P::OnSkinItem, &P::SetOnSkinItem);
}

TsSkinProvider* MDISkinProvider = nullptr;
bool ChildCreatedMaximized = false;
TsSkinProvider* ActiveChildProvider = nullptr;
bool EditorPreviewMode = false;
HWND EditorTargetWnd = nullptr;

namespace {

// The control-kind code of a form's skin data.
constexpr int kFormKind = 224;

// Runs inside the base-class initialiser, so a wrong owner is refused before any part of the
// provider exists. A null owner fails the cast as well and raises the same exception.
TComponent* FormOwnerOrAbort(TComponent* owner) {
    if (!dynamic_cast<TCustomForm*>(owner)) throw EAbort(u"TsSkinProvider component may be used with forms only!");
    return owner;
}

} // namespace

TsSkinProvider::TsSkinProvider(TComponent* owner) : TsSkinProvider(owner, false) {}

// Both public ways of making a provider end here; runTime only decides whether preparation follows
// at once or waits.
TsSkinProvider::TsSkinProvider(TComponent* owner, bool runTime) : TacSkinProviderCore(FormOwnerOrAbort(owner)) {
    // A provider may come before any manager: the skin message is its first need.
    StartSkinUnitsOnDemand();
    const std::vector<String>& arguments = ProgramArguments();
    EditorPreviewMode = !arguments.empty() && arguments[0] == kPreviewParameter;
    // The owner check accepts any TCustomForm, but this cast needs a TForm, so Form can still be
    // null. That is why the hooking below and the later methods test it.
    Form = dynamic_cast<TForm*>(owner);
    RTEmpty = false;
    // A provider already on the form keeps it, unless it was made at run time
    // and never initialised: then this one takes its place.
    if (TsSkinProvider* other = ProviderOfForm(Form)) {
        // Deleting the other provider here, before the form's procedure is saved below, matters:
        // its destructor puts the original procedure back, so OldWndProc cannot end up pointing
        // into a deleted object.
        if (other->RTInit) delete other;
        else RTEmpty = true;
    }
    InAero = IsDwmCompositionEnabled();

    auto* data = new TsCommonData(this);
    FCommonData = data;
    data->SetSkinSection(u"FORM");
    data->COC = kFormKind;
    if (Form && !Form->ControlState().IsEmpty()) data->SetUpdating(true);

    FAddedTitle = new TacAddedTitle();
    FAddedTitle->FOwner = this;
    FTitleIcon = new TsTitleIcon(this);
    FTitleButtons = new TsTitleButtons(this);
    FSysSubMenu = new TacSysSubMenu(this);

    // An inert provider still has its skin data and title objects, so its published properties can
    // be read, but it leaves the form itself untouched.
    if (!RTEmpty && Form) {
        Form->SetDoubleBuffered(false);
        TempBmp = new TBitmap();
        TempBmp->Canvas()->Lock();
        MenuLineBmp = new TBitmap();
        MenuLineBmp->SetPixelFormat(pf32bit);
        // Tells the first successful PrepareForm to hook the MDI client; it is cleared there, so
        // later preparations do not hook again.
        ClearButtons = true;
        ArOR.clear();
        FLinesCount = -1;
        // The previous procedure must be saved before the new one goes in, since CallOldWndProc
        // passes messages on to it. A set OldWndProc is also how the destructor knows that this
        // provider hooked the form.
        OldWndProc = Form->WindowProc();
        // The lambda holds a bare pointer to the provider, so the procedure must be taken off the
        // form before the provider is gone.
        Form->SetWindowProc([this](TMessage& message) { NewWndProc(message); });
        AddSkinnedForm(Form);
        FormActive = true;
    }
    // Must be set before AfterConstruction, which returns at once for a run-time provider.
    RTInit = runTime;
    AfterConstruction();
}

// The second parameter is ignored. Title bars already on the form were inserted before this
// provider existed, so Notification never saw them and they are searched for here.
TsSkinProvider* TsSkinProvider::CreateRT(TComponent* owner, bool) {
    auto* provider = new TsSkinProvider(owner, true);
    provider->LinkLastTitleBar();
    return provider;
}

void TsSkinProvider::AfterConstruction() {
    if (RTEmpty || RTInit) return;
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!manager || !manager->Active()) return;
    PrepareForm();
}

TsSkinProvider::~TsSkinProvider() {
    // Only the provider that hooked the form gives it back: an inert one
    // leaves the form, its procedure and its place in the list alone.
    const bool hooked = Form && !RTEmpty && OldWndProc;
    // A provider its form owns goes after the form's own parts are gone: the
    // form, its procedure and its window are not touched then.
    const bool formWhole = !FormPartDying(Form);
    // The title bar outlives its painter: its items draw nothing from here
    // on, and their animations are the bar's own to end.
    DetachTitleBar();
    // FAddedTitle doubles as the mark that this teardown has not run yet; it is cleared inside the
    // block.
    if (FAddedTitle) {
        // The scroll-bar wrapper hooked the form after the provider and puts
        // the provider's procedure back when it goes (repainting the frame
        // through it): it goes while the provider is whole.
        if (hooked && formWhole) FreeListSW();
        // The border window uses FCommonData as its skin data, so it has to go before that object
        // is deleted further down.
        UpdateBorderForm(false);
        delete FAddedTitle;
        FAddedTitle = nullptr;
        StopButtonAnimations();
        FreeCaptionCover();
        // Done even when the form is already dying, because the list would otherwise keep a
        // pointer to it.
        if (hooked) RemoveSkinnedForm(Form);
        if (hooked && formWhole) {
            // The procedure goes back before the frame changes: that sizes the
            // window, and a half-destroyed provider must not handle it.
            Form->SetWindowProc(OldWndProc);
            if (Form->HandleAllocated()) SetOwnFrame(Form->Handle(), false);
            // A child's menu items are shown in the main form's menu line. When the child's
            // provider goes, the main form's image is marked stale, its line count is reset to -1
            // and its frame is painted again. The FormPartDying tests keep this from reaching a
            // main form that is itself being destroyed.
            if (Form->FormStyle() == fsMDIChild && Form->Menu() && MDISkinProvider && MDISkinProvider != this &&
                !FormPartDying(MDISkinProvider) && !FormPartDying(MDISkinProvider->Form)) {
                MDISkinProvider->SkinData()->BGChanged = true;
                MDISkinProvider->FLinesCount = -1;
                MDISkinProvider->SendToProvider(WM_NCPAINT);
            }
        }
        if (MDISkinProvider == this) {
            if (MDIForm) HookMDI(false);
            MDISkinProvider = nullptr;
            // The global is cleared before the object is deleted, so code that runs during the
            // deletion finds null and not a half-destroyed form.
            delete std::exchange(MDIIconsForm, nullptr);
        }
        delete SystemMenu;
        SystemMenu = nullptr;
        delete TempBmp;
        TempBmp = nullptr;
        delete MenuLineBmp;
        MenuLineBmp = nullptr;
    }
    if (ActiveChildProvider == this) ActiveChildProvider = nullptr;
    delete FGlow1;
    delete FGlow2;
    delete FTitleIcon;
    delete FTitleButtons;
    FTitleButtons = nullptr;
    delete FSysSubMenu;
    delete std::exchange(Adapter, nullptr);
    // Covers the case where the wrapper was not taken off above, such as a dying form; after an
    // earlier call ListSW is null and nothing happens.
    FreeListSW();
    delete FCommonData;
    // Notification returns at once when this is null, so a notice caused by the deletion below
    // does not reach freed skin data.
    FCommonData = nullptr;
    delete FormTimer;
}

TsCommonData* TsSkinProvider::SkinData() const noexcept { return static_cast<TsCommonData*>(FCommonData); }

// Asks through the form's own message handling, so no table of providers is needed. A null form, a
// skin message not yet registered or a zero answer all give null.
TsSkinProvider* TsSkinProvider::ProviderOfForm(TForm* form) {
    if (!form || !SkinMessage) return nullptr;
    const LRESULT answer = form->Perform(SkinMessage, MakeWParam(0, SkinCmdGetProvider), 0);
    // The answer travels as an integer, so it is first turned back into the core type it is
    // exchanged as. Only then may the dynamic cast adjust it, because TsSkinProvider has two base
    // classes.
    return dynamic_cast<TsSkinProvider*>(reinterpret_cast<TacSkinProviderCore*>(answer));
}

// A run-time provider is skipped here; its initialisation is finished later by the window
// procedure.
void TsSkinProvider::Loaded() {
    TacSkinProviderCore::Loaded();
    if (RTEmpty || RTInit || !SkinData()->SkinManager()) return;
    if (SkinData()->Skinned(true)) LoadInit();
}

void TsSkinProvider::Notification(TComponent* component, TOperation operation) {
    TacSkinProviderCore::Notification(component, operation);
    TsCommonData* data = SkinData();
    if (!data) return;
    if (operation == opRemove) {
        // The announced pointers are examined later by LinkAnnouncedTitleBar, so a component that
        // leaves must be dropped now or that cast would read freed memory.
        std::erase(AnnouncedComponents, component);
        // A bar being destroyed is no longer known as one: it is recognised as the linked one.
        if (component && component == FTitleBar) FTitleBar = nullptr;
        else if (dynamic_cast<TsTitleBar*>(component)) DetachTitleBar();
    } else if (!FTitleBar && component) {
        if (auto* bar = dynamic_cast<TsTitleBar*>(component)) FTitleBar = bar;
        // Announced from its own construction: what it will be shows later.
        else if (typeid(*component) == typeid(TComponent)) AnnouncedComponents.push_back(component);
    }
    if (auto* manager = dynamic_cast<TsSkinManager*>(component)) {
        // An inserted manager is taken only when the skin data has none, so an existing choice is
        // kept. On removal only the provider's own link is cleared.
        if (operation == opInsert && !data->SkinManager()) data->SetSkinManager(manager);
        else if (operation == opRemove && data->OwnSkinManager() == component) data->SetOwnSkinManager(nullptr);
    } else if (operation == opInsert && Adapter) {
        if (auto* control = dynamic_cast<TWinControl*>(component); control && Adapter->IsControlSupported(control))
            Adapter->AddNewItem(control);
    } else if (operation == opRemove && Adapter && component && component->ComponentState().Contains(csDestroying)) {
        // Only a component in destruction is reported as freed; one that merely leaves its owner
        // still exists and stays with the adapter.
        Adapter->ControlFreed(component);
    }
}

// PrepareForm does nothing while RTInit is set, so a run-time provider has to clear that flag
// before calling this.
void TsSkinProvider::LoadInit() {
    if (!Form) return;
    if (Form->HandleAllocated()) DisableDwmTransitions(Form->Handle(), FDrawNonClientArea);
    PrepareForm();
    if (!Adapter) CreateAdapter();
    // Still null when PrepareForm gave up early, for instance because the form has no window yet.
    if (SystemMenu) SystemMenu->UpdateItems(false);
    if (TsSkinManager* manager = SkinData()->SkinManager()) {
        const int titleButton = manager->GetMaskIndex(u"GLOBALINFO", u"TITLEBUTTON");
        for (int i = 0; i < FTitleButtons->Count(); ++i) {
            TsTitleButton* button = FTitleButtons->Items(i);
            // A button that does not use skin data gets -1, which means no glyph mask.
            button->Data.ImageIndex = button->UseSkinData() ? titleButton : -1;
        }
    }
    // For this border style the two properties are forced, replacing whatever was streamed or set
    // before.
    if (Form->BorderStyle() == bsSizeToolWin) {
        SetAllowBlendOnMoving(false);
        SetUseGlobalColor(true);
    }
}

// May run again for every new skin: the system menu is made once and the MDI client hooked once,
// while indexes, glyphs and styles are refreshed each time. Without a window or an active skin it
// returns with nothing changed, and a later call can still do the work.
void TsSkinProvider::PrepareForm() {
    if (RTInit || RTEmpty || !Form) return;
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!manager || !Form->HandleAllocated() || !manager->SkinData || !manager->SkinData->Active) return;
    // A main menu drawn by the application keeps its own drawing: its line needs no preparation.
    FMenuOwnerDraw = Form->Menu() && Form->Menu()->OwnerDraw();
    if (FMenuOwnerDraw) MenusInitialized = true;
    SkinData()->Loaded();
    if (!SystemMenu) {
        SystemMenu = new TsSystemMenu(this);
        SystemMenu->FForm = Form;
        SystemMenu->SetWindowHandle(nullptr);
        SystemMenu->UpdateItems(false);
    }
    UpdateSysMenuStyle(true);
    if (ClearButtons) {
        ClearButtons = false;
        if (Form->FormStyle() == fsMDIForm) HookMDI(true);
    }
    SkinData()->UpdateIndexes();
    UpdateTitleBar();
    FCaptionSkinIndex = manager->GetSkinIndex(u"CAPTION");
    // Comes after the system menu is made, because CloseButtonAlone answers true without one and
    // the close button could then take the lone-close glyph by mistake.
    InitCaptionButtons();
    RegionChanged = CaptChanged = CaptRgnChanged = true;
    if (Form->FormStyle() == fsMDIChild && MDISkinProvider && MDISkinProvider != this &&
        !FormPartDying(MDISkinProvider) && !FormPartDying(MDISkinProvider->Form) &&
        SkinData()->Skinned()) {
        // The child's menu items can change the main form's menu line, so its image is marked
        // stale and its line count is taken again.
        MDISkinProvider->SkinData()->BGChanged = true;
        MDISkinProvider->FLinesCount = -1;
    }
    // While the form is being created or read from its stream the colour is left alone, so the
    // global colour does not interfere with loading.
    const TControlState state = Form->ControlState();
    if (!state.Contains(csCreating) && !state.Contains(csReadingState) &&
        !ComponentState().Contains(csLoading))
        ApplyGlobalColor();
    SystemMenu->UpdateGlyphs();
    // The provider draws the frame and caption: the desktop shows none of its own.
    SetOwnFrame(Form->Handle(), FDrawNonClientArea);
    // A form that is loading or not showing gets no border window yet. UpdateBorderForm applies
    // the remaining conditions itself.
    if (!Form->ComponentState().Contains(csLoading) && Form->Showing()) UpdateBorderForm(manager->ExtendedBorders());
}

// A custom colour in the skin data wins over the global one. Form is not tested here, so the
// caller must have made sure it exists.
void TsSkinProvider::ApplyGlobalColor() {
    TsSkinManager* manager = SkinData()->SkinManager();
    if (manager && FUseGlobalColor && !SkinData()->CustomColor()) Form->SetColor(manager->GetGlobalColor());
}

void TsSkinProvider::FreeListSW() {
    if (!ListSW) return;
    TacMainWnd* wrapper = ListSW;
    // Cleared before detaching, because that repaints the frame through this provider, which must
    // no longer find the wrapper.
    ListSW = nullptr;
    DetachWnd(wrapper->CtrlHandle, true, false, wrapper);
}

// Calling it again keeps the existing adapter and offers it all the form's controls once more. In
// the designer or without a skin no adapter is made.
void TsSkinProvider::CreateAdapter() {
    if (ComponentState().Contains(csDesigning) || !SkinData()->Skinned()) return;
    if (!Adapter) Adapter = new TacCtrlAdapter(this);
    Adapter->AddAllItems(nullptr);
}

void TsSkinProvider::RemoveAdapter() {
    if (ComponentState().Contains(csDesigning) || !Adapter) return;
    TMessage message{SkinMessage, MakeWParam(0, SkinCmdSkinRemoved),
                     reinterpret_cast<LPARAM>(SkinData()->SkinManager()), 0};
    // The adapter hears that the skin is gone while it still exists, so it can pass the news on
    // before being deleted.
    SendToAdapter(message);
    delete std::exchange(Adapter, nullptr);
}

void TsSkinProvider::SendToAdapter(TMessage& message) {
    if (ComponentState().Contains(csDesigning) || !Adapter) return;
    // The adapter works on a copy, so neither its changes nor its result reach the caller's
    // message.
    TMessage copy = message;
    Adapter->WndProc(copy);
}

// Brings the border window in line with the current state, so it can be called after any change:
// it frees a window no longer wanted, keeps one that is, and makes one only if missing. A
// maximized form, for example, loses its window when NoExtBordersWhenMaximized is set and keeps it
// otherwise.
void TsSkinProvider::UpdateBorderForm(bool allow) {
    const bool wanted = allow && Form && FDrawNonClientArea && HasFrame() && !Form->Parent() &&
                        Form->FormStyle() != fsMDIChild && FAllowExtBorders &&
                        (Form->WindowState() != wsMaximized || !NoExtBordersWhenMaximized);
    if (!wanted) {
        delete std::exchange(BorderForm, nullptr);
        return;
    }
    if (BorderForm) return;
    BorderForm = new TacBorderForm(this);
    BorderForm->SkinData = FCommonData;
    // The stale mark makes the frame image be composed again now that a border window shows the
    // frame.
    FCommonData->BGChanged = true;
    BorderForm->UpdateExBordersPos(true, 255);
}

// The window system draws its own caption icon and buttons only for a window with WS_SYSMENU, so
// the style is removed while the provider draws the frame and put back when it stops.
void TsSkinProvider::UpdateSysMenuStyle(bool active) {
    if (!Form || !Form->HandleAllocated()) return;
    const HWND wnd = Form->Handle();
    const LONG style = GetWindowLongW(wnd, GWL_STYLE);
    if (active) {
        // HaveSysMenu remembers what the style no longer shows. The first call finds the bit,
        // clears it and sets the flag; if DrawNonClientArea is then switched off, the next call
        // finds no bit, but the flag still leads it to restore the style. A form that never had a
        // system menu is left without one.
        if ((style & WS_SYSMENU) || HaveSysMenu) {
            SetWindowLongW(wnd, GWL_STYLE, FDrawNonClientArea ? style & ~LONG(WS_SYSMENU) : style | LONG(WS_SYSMENU));
            HaveSysMenu = true;
        } else {
            HaveSysMenu = false;
        }
        return;
    }
    if (!HaveSysMenu) return;
    SetWindowLongW(wnd, GWL_STYLE, style | LONG(WS_SYSMENU));
    // Setting the small icon again makes the window system draw the caption's icon anew.
    const LRESULT icon = SendMessageW(wnd, WM_GETICON, ICON_SMALL, 0);
    SendMessageW(wnd, WM_SETICON, ICON_SMALL, icon);
    HaveSysMenu = false;
}

void TsSkinProvider::StopButtonAnimations() {
    for (TsCaptionButton* button : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp}) {
        delete button->Timer;
        // Cleared so that a later call, or painting that starts a new fade, does not use the
        // deleted timer.
        button->Timer = nullptr;
    }
    if (FTitleButtons)
        for (int i = 0; i < FTitleButtons->Count(); ++i) {
            TsCaptionButton& data = FTitleButtons->Items(i)->Data;
            delete data.Timer;
            data.Timer = nullptr;
        }
    if (FTitleBar)
        for (int i = 0; i < FTitleBar->Items()->Count(); ++i) delete FTitleBar->Items()->Items(i)->Timer;
}

// By now the announced components are fully constructed, so the cast can tell what they are, which
// it could not during Notification. The first title bar found is taken, and the list is emptied
// even when a bar was already linked.
void TsSkinProvider::LinkAnnouncedTitleBar() {
    for (TComponent* component : AnnouncedComponents) {
        if (FTitleBar) break;
        FTitleBar = dynamic_cast<TsTitleBar*>(component);
    }
    AnnouncedComponents.clear();
}

void TsSkinProvider::LinkLastTitleBar() {
    if (FTitleBar || !Form) return;
    // The form's last title bar is the one shown.
    for (int i = Form->ComponentCount() - 1; i >= 0 && !FTitleBar; --i)
        FTitleBar = dynamic_cast<TsTitleBar*>(Form->Components(i));
}

void TsSkinProvider::DetachTitleBar() {
    if (FTitleBar)
        for (int i = 0; i < FTitleBar->Items()->Count(); ++i) FTitleBar->Items()->Items(i)->FOnDrawItem = nullptr;
    FTitleBar = nullptr;
}

String TsSkinProvider::TitleSkinSection() const { return FTitleSkin.IsEmpty() ? String(u"FORMTITLE") : FTitleSkin; }

// The index is looked up on first use and then kept. A value of -1 means not known, so a lookup
// without a manager is tried again on the next call; a changed title skin needs the field set back
// to -1.
int TsSkinProvider::TitleSkinIndex() {
    if (FTitleSkinIndex == -1)
        if (TsSkinManager* manager = SkinData()->SkinManager()) FTitleSkinIndex = manager->GetSkinIndex(TitleSkinSection());
    return FTitleSkinIndex;
}

// Chooses glyphs in steps: the set for the border style, then the large set if no close glyph was
// found, then the MDI buttons, which fall back to the system buttons' glyphs. Every index is
// looked up anew, so it must run again when the skin changes.
void TsSkinProvider::InitCaptionButtons() {
    TsSkinManager* manager = SkinData()->SkinManager();
    if (!manager) return;
    UserBtnIndex = manager->GetMaskIndex(u"GLOBALINFO", u"TITLEBUTTON");
    if (manager->GetSkinIndex(u"GLOBALINFO") < 0) return;
    const auto mask = [manager](const char16_t* key) { return manager->GetMaskIndex(u"GLOBALINFO", key); };
    // The MDI buttons copy the system buttons' glyphs below unless this skin gives them their own.
    MDIMin.ImageIndex = MDIMax.ImageIndex = MDIClose.ImageIndex = -1;
    ButtonMin.HitCode = HTREDUCE;
    ButtonMax.HitCode = HTZOOM;
    ButtonClose.HitCode = HTCLOSE;
    ButtonHelp.HitCode = HTHELP;
    MDIClose.HitCode = kHitMDIClose;
    MDIMax.HitCode = kHitMDIRestore;
    MDIMin.HitCode = kHitMDIMinimize;
    const TFormBorderStyle border = Form ? Form->BorderStyle() : bsSizeable;
    BigButtons = border == bsSingle || border == bsSizeable;
    if (BigButtons) {
        ButtonMin.ImageIndex = mask(u"BICONMIN");
        ButtonMax.ImageIndex = mask(u"BICONMAX");
        // The lone-close glyph is optional. If minimize or maximize shows, or the skin has no such
        // mask, the value is -1 and the ordinary close glyph is used.
        const int closeAlone = CloseButtonAlone() ? mask(u"BICLOSEALONE") : -1;
        ButtonClose.ImageIndex = closeAlone >= 0 ? closeAlone : mask(u"BICONCLOSE");
        ButtonHelp.ImageIndex = mask(u"BICONHELP");
    } else {
        ButtonMin.ImageIndex = mask(u"SICONMIN");
        ButtonMax.ImageIndex = mask(u"SICONMAX");
        ButtonClose.ImageIndex = mask(u"SICONCLOSE");
        ButtonHelp.ImageIndex = mask(u"SICONHELP");
        // Only the help button has its own fallback to the large set; the others are replaced
        // together below.
        if (ButtonHelp.ImageIndex < 0) ButtonHelp.ImageIndex = mask(u"BICONHELP");
    }
    ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = BigButtons;
    ButtonHelp.HaveAlignment = false;
    const bool mdiForm = Form && Form->FormStyle() == fsMDIForm;
    // The close glyph stands for the whole set. A tool window under a skin without SICONCLOSE gets
    // -1 here, so all four buttons switch to the large glyphs and the top alignment, and small and
    // large ones are never mixed.
    if (ButtonClose.ImageIndex < 0) {
        ButtonMin.ImageIndex = mask(u"BICONMIN");
        ButtonMax.ImageIndex = mask(u"BICONMAX");
        ButtonClose.ImageIndex = mask(u"BICONCLOSE");
        ButtonHelp.ImageIndex = mask(u"BICONHELP");
        ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = true;
        ButtonHelp.HaveAlignment = true;
        if (mdiForm && !manager->ComponentState().Contains(csDesigning)) {
            MDIMin.ImageIndex = mask(u"BICONMIN");
            MDIMax.ImageIndex = mask(u"BICONMAX");
            MDIClose.ImageIndex = mask(u"BICONCLOSE");
        }
        MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = true;
        return;
    }
    if (mdiForm) {
        MDIMin.ImageIndex = mask(u"SICONMIN");
        MDIMax.ImageIndex = mask(u"SICONMAX");
        MDIClose.ImageIndex = mask(u"SICONCLOSE");
        MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = false;
    }
    // Only the minimize glyph is tested, but all three are replaced together. On a form that is
    // not an MDI main form the index is still -1 from the reset above, so the copy is made there
    // too.
    if (MDIMin.ImageIndex < 0) {
        MDIMin.ImageIndex = ButtonMin.ImageIndex;
        MDIMax.ImageIndex = ButtonMax.ImageIndex;
        MDIClose.ImageIndex = ButtonClose.ImageIndex;
        MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = true;
    }
}

// Without a system menu neither of the other buttons can be asked about, so close counts as alone.
bool TsSkinProvider::CloseButtonAlone() const {
    return !SystemMenu || (!SystemMenu->VisibleMax() && !SystemMenu->VisibleMin());
}

// --- The engine's seam -------------------------------------------------------------------

int TsSkinProvider::MaximizedTitleHeight() { return CaptionHeight(); }
