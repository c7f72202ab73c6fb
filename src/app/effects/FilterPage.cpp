/*
 * Builds the effects page and keeps two parallel lists: the rows of lstFilters and the owned
 * effects in filters_, where row i always stands for effect i. Toolbar, popup menus, keys and
 * double click all end in AddNew, EditSelected or DeleteSelected. Adding makes a fresh effect,
 * runs its dialog and appends it to both lists only on OK. FilterListText finally joins the
 * effects' texts in row order.
 */
#include "app/effects/FilterPage.h"

#include <vector>

#include "app/effects/VideoFilterText.h"
#include "app/effects/VideoFilters.h"
#include "app/program/DataModule.h"
#include "app/program/ShellArtwork.h"
#include "controls/XcImageListBox.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShortCuts.h"
#include "platform/ui/comctrls/ToolBar.h"
#include "platform/ui/comctrls/ToolButton.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"

RTL_PUBLISHED_NONE(TFilterPage);

namespace {

// Room for a 48 x 48 toolbar picture above a caption of four characters.
constexpr int kEffectToolWidth = 90;
constexpr int kEffectToolHeight = 68;
// The bar does not grow with its buttons: its height leaves room for their edges.
constexpr int kEffectBarHeight = kEffectToolHeight + 4;

} // namespace

TFilterPage::TFilterPage(TComponent* owner, TWinControl* parent, const TFilterPageCaptions& captions)
    : TComponent(owner) {
    pmFilters = new TPopupMenu(this);
    // The array follows the order in which AddEffectItems appends: standard, logo, text, subtitle.
    const std::array<TMenuItem*, 4> effects = AddEffectItems(pmFilters, captions);
    miStandard = effects[0];
    miLogo = effects[1];
    miText = effects[2];
    miSubtitle = effects[3];

    alFilters = new TActionList(this);
    // One test serves both actions: edit and delete need a selected row.
    const auto selected = [this] { return SelectedFilter() != nullptr; };
    actEditFilter = NewListAction(alFilters, captions.edit, [this] { EditSelected(); }, selected);
    actDelFilter = NewListAction(alFilters, captions.remove, [this] { DeleteSelected(); }, selected);

    tbFilters = new TToolBar(this);
    tbFilters->SetShowCaptions(true);
    tbFilters->SetFlat(true);
    tbFilters->SetHeight(kEffectBarHeight);
    tbFilters->SetButtonWidth(kEffectToolWidth);
    tbFilters->SetButtonHeight(kEffectToolHeight);
    // Without the data module the bar simply gets no picture list.
    if (TdmGlobal* module = dmGlobal()) tbFilters->SetImages(module->ilToolbar());
    // A Tab stop: Left and Right choose a button, Space presses it.
    tbFilters->SetTabStop(true);
    tbFilters->SetParent(parent);
    btnAddFilter = new TToolButton(this);
    btnAddFilter->SetStyle(TToolButtonStyle::tbsDropDown);
    btnAddFilter->SetCaption(captions.add);
    btnAddFilter->SetImageIndex(tiAddEffect);
    btnAddFilter->SetDropdownMenu(pmFilters);
    // A click on the button itself drops the same menu as its arrow.
    btnAddFilter->OnClick = [this](TObject*) { DropAddMenu(); };
    // Buttons join the bar's right end: added in their order.
    btnAddFilter->SetParent(tbFilters);
    actEditFilter->SetImageIndex(tiEditEffect);
    actDelFilter->SetImageIndex(tiDelete);
    for (TAction* action : {actEditFilter, actDelFilter}) {
        auto* button = new TToolButton(this);
        button->SetAction(action);
        button->SetParent(tbFilters);
    }

    lstFilters = new TXcImageListBox(this);
    lstFilters->SetAlign(alClient);
    lstFilters->SetItemHeight(17);
    lstFilters->SetParent(parent);
    lstFilters->OnDblClick = [this](TObject*) { EditSelected(); };
    lstFilters->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
        // Only Insert without modifiers drops the menu. Clearing the key afterwards marks it as
        // handled, so the list does not act on it too.
        if (key != VK_INSERT || !shift.IsEmpty()) return;
        DropAddMenu();
        key = 0;
    };
    // The list's own procedure is captured before the new one is installed. Reading it later would
    // return this handler, which would then call itself without end.
    lstFilters->SetWindowProc([this, listProc = lstFilters->WindowProc()](TMessage& message) {
        EmptyListMessage(message, listProc);
    });

    pmList = new TPopupMenu(this);
    // The list's menu gets items of its own, since a menu item belongs to one menu. The returned
    // pointers are not needed here, as the mi fields refer to the toolbar's menu.
    AddEffectItems(pmList, captions);
    auto* line = new TMenuItem(this);
    line->SetCaption(u"-");
    pmList->Items()->Add(line);
    // Keys of the list only: the items' own, not the actions' (those would take them on every page).
    for (const auto& [action, key] : {std::pair{actEditFilter, VK_RETURN}, std::pair{actDelFilter, VK_DELETE}}) {
        auto* item = new TMenuItem(this);
        item->SetAction(action);
        // Set after the action, so that taking over the action's properties cannot overwrite the
        // key.
        item->SetShortCut(ShortCut(uint16_t(key), {}));
        pmList->Items()->Add(item);
    }
    lstFilters->SetPopupMenu(pmList);
}

void TFilterPage::DropAddMenu() {
    // The button's position is relative to the toolbar, so the toolbar converts it to screen
    // coordinates. A button at left 0, top 2 and 68 high drops the menu at the bar's point (0,
    // 70).
    const TPoint below = tbFilters->ClientToScreen({btnAddFilter->Left(), btnAddFilter->Top() + btnAddFilter->Height()});
    pmFilters->Popup(below.X, below.Y);
}

std::array<TMenuItem*, 4> TFilterPage::AddEffectItems(TPopupMenu* menu, const TFilterPageCaptions& captions) {
    // A braced list is evaluated from left to right, so the items join the menu in this order.
    // Each one holds a function that makes an effect, not an effect, so every click starts with a
    // new one.
    return {AddMenuItem(menu, captions.addStandard, [] { return std::make_unique<TVideoStdFilter>(); }),
            AddMenuItem(menu, captions.addLogo, [] { return std::make_unique<TLogoFilter>(); }),
            AddMenuItem(menu, captions.addText, [] { return std::make_unique<TOverlayTextFilter>(); }),
            AddMenuItem(menu, captions.addSubtitle, [] { return std::make_unique<TSubtitleFilter>(); })};
}

// Defined here because destroying filters_ needs the complete TAVFilter, which the header only
// declares.
TFilterPage::~TFilterPage() = default;

void TFilterPage::EmptyListMessage(TMessage& message, const TWindowProc& listProc) {
    // A list with rows draws its own focus mark, and without a window there is nothing to draw on;
    // both go straight to the list's procedure.
    if (lstFilters->Items()->Count() > 0 || !lstFilters->HandleAllocated()) return listProc(message);
    const HWND list = lstFilters->Handle();
    switch (message.Msg) {
    case WM_PAINT:
        // A device context passed in WParam means painting for a caller, which is left to the list
        // alone.
        if (message.WParam != 0) break;
        // The mark inverts what is below it: it goes on a list painted whole.
        InvalidateRect(list, nullptr, TRUE);
        listProc(message);
        // The list has painted by now, so the mark lands on top. It is left out while Windows
        // hides focus marks, as it may until the keyboard is used.
        if (lstFilters->Focused() && !(SendMessageW(list, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
            const RECT firstRow{0, 0, lstFilters->ClientWidth(), lstFilters->ItemHeight()};
            const HDC dc = GetDC(list);
            DrawFocusRect(dc, &firstRow);
            ReleaseDC(list, dc);
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Each of these messages can make the mark appear or vanish, so the whole list is repainted.
    // The message still goes on to the list below.
    case WM_UPDATEUISTATE: InvalidateRect(list, nullptr, TRUE); break;
    default: break;
    }
    listProc(message);
}

TMenuItem* TFilterPage::AddMenuItem(TPopupMenu* menu, const String& caption,
                                    std::function<std::unique_ptr<TAVFilter>()> create) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->OnClick = [this, create = std::move(create)](TObject*) { AddNew(create()); };
    menu->Items()->Add(item);
    return item;
}

void TFilterPage::AddNew(std::unique_ptr<TAVFilter> filter) {
    // A cancelled dialog returns here, and the unique_ptr destroys the new effect before anything
    // is listed.
    if (!filter->ExecuteNew()) return;
    // The row keeps a plain pointer to the effect, taken before the move below hands ownership to
    // filters_. Moving the unique_ptr does not move the effect, so the pointer stays valid.
    lstFilters->Items()->AddObject(filter->GetCaption(), filter.get());
    filters_.push_back(std::move(filter));
}

void TFilterPage::EditSelected() {
    // The effect is edited in place, so the next FilterListText call picks up its new values.
    if (TAVFilter* filter = SelectedFilter()) filter->ExecuteEdit();
}

void TFilterPage::DeleteSelected() {
    const int item = lstFilters->ItemIndex();
    if (item < 0) return;
    // The row goes first, so that no row points to a destroyed effect. Both lists drop the same
    // index: deleting row 1 of three moves the third effect to index 1 in each.
    lstFilters->Items()->Delete(item);
    filters_.erase(filters_.begin() + item);
}

int TFilterPage::FilterCount() const { return static_cast<int>(filters_.size()); }

// An index out of range throws. A negative one becomes a huge size_t and throws as well.
TAVFilter* TFilterPage::Filters(int index) const { return filters_.at(size_t(index)).get(); }

TAVFilter* TFilterPage::SelectedFilter() const {
    const int item = lstFilters->ItemIndex();
    // No selection has a negative index and gives null, which EditSelected and the actions' test
    // rely on.
    return item >= 0 ? Filters(item) : nullptr;
}

String TFilterPage::FilterListText() const {
    std::vector<String> texts;
    // The texts are asked for at each call, so nothing needs refreshing after an edit, and with no
    // effects the join gets an empty list.
    for (int i = 0; i < FilterCount(); ++i) texts.push_back(Filters(i)->GetFilterString());
    return JoinVideoFilters(texts);
}
