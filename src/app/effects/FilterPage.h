#pragma once
// The wizards' effects page: a toolbar whose "add" button drops down a menu
// of the four effects, "edit" and "delete", above the list of effects; Tab
// reaches both (the empty list shows its focus mark too). The list offers the same in its popup menu and by keys: Insert drops the add
// menu, Enter edits and Delete deletes the selected effect. The page owns the listed effects, in list order, each linked to its item; their
// texts joined in order are the conversion's video filter chain.

#include <array>
#include <memory>
#include <vector>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TAVFilter;
class TMenuItem;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TXcImageListBox;

// The captions, which differ between the wizards.
struct TFilterPageCaptions {
    String add, edit, remove;
    String addStandard, addLogo, addText, addSubtitle;
};

class TFilterPage : public TComponent {
    RTL_CLASS(TFilterPage, TComponent);

public:
    // Its controls are its own: the toolbar on top of Parent, the list filling the rest.
    TFilterPage(TComponent* owner, TWinControl* parent, const TFilterPageCaptions& captions);
    ~TFilterPage() override;

    // Runs Filter's dialog for a new effect; on OK the effect is appended to the list.
    void AddNew(std::unique_ptr<TAVFilter> filter);
    // Runs the dialog of the selected effect.
    void EditSelected();
    void DeleteSelected();
    int FilterCount() const;
    TAVFilter* Filters(int index) const;
    // The effects' filter texts joined into one chain.
    String FilterListText() const;

    TToolBar* tbFilters;
    TToolButton* btnAddFilter;
    TPopupMenu* pmFilters;
    TMenuItem* miStandard;
    TMenuItem* miLogo;
    TMenuItem* miText;
    TMenuItem* miSubtitle;
    TPopupMenu* pmList; // the list's: the four effects, edit and delete
    TActionList* alFilters;
    TAction* actEditFilter;
    TAction* actDelFilter;
    TXcImageListBox* lstFilters;

private:
    // Appends the four effects' items to Menu: standard, logo, text, subtitle.
    std::array<TMenuItem*, 4> AddEffectItems(TPopupMenu* menu, const TFilterPageCaptions& captions);
    TMenuItem* AddMenuItem(TPopupMenu* menu, const String& caption, std::function<std::unique_ptr<TAVFilter>()> create);
    // The add menu below the toolbar's add button.
    void DropAddMenu();
    // The list's messages while it is empty: focused, it shows the focus mark
    // where its first row would be, as a list with rows shows it on its caret row.
    void EmptyListMessage(TMessage& message, const TWindowProc& listProc);
    TAVFilter* SelectedFilter() const;

    // The list's effects in its order.
    std::vector<std::unique_ptr<TAVFilter>> filters_;
};
