/*
 * Registers the program's action lists in one static vector and routes execution, updates and
 * shortcut keys through them. A list joins the vector in its constructor and leaves it in its
 * destructor, so the plain pointers there stay valid. VisitFormActionLists searches that vector by
 * owner to find the lists that serve a form. ExecuteAction and UpdateAction give the list's own
 * event the first say and report through a flag whether it settled the matter.
 */
#include "platform/ui/ActnList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ControlStrings.h"
#include "platform/ui/Forms.h"

RTL_PUBLISHED_NONE(TCustomActionList);
RTL_PUBLISHED(TActionList, c) {
    c.Property("Images", &TActionList::Images, &TActionList::SetImages);
    c.Property("State", &TActionList::State, &TActionList::SetState).Default(asNormal);
    c.Property("OnExecute", &TActionList::OnExecute, &TActionList::OnExecute);
    c.Property("OnUpdate", &TActionList::OnUpdate, &TActionList::OnUpdate);
}

namespace {

// Every action list of the program, in the order they were made.
std::vector<TCustomActionList*>& AllActionLists() {
    static std::vector<TCustomActionList*> lists;
    return lists;
}

} // namespace

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner) { AllActionLists().push_back(this); }

// The closing loop relies on SetActionList(nullptr) taking the action out of actions_; otherwise
// it would not end.
TCustomActionList::~TCustomActionList() {
    Destroying();
    std::erase(AllActionLists(), this);
    while (!actions_.empty()) actions_.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int index) const {
    // Valid indexes run from 0 to ActionCount() - 1, so an empty list throws for every index.
    if (index < 0 || index >= ActionCount())
        throw EListError(Format(LoadResString(SListIndexError), {index}));
    return actions_[size_t(index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
    bool handled = false;
    if (OnExecute) OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
    bool handled = false;
    // Suspension silences OnUpdate only; ExecuteAction does not look at state_.
    if (state_ == asNormal && OnUpdate) OnUpdate(action, handled);
    return handled;
}

bool TCustomActionList::IsShortCut(TMessage& message) {
    const TShortCut shortCut = ShortCutFromMessage(message);
    if (shortCut == scNone) return false;
    // The first action with the shortcut decides: when its Execute answers false, later actions
    // with the same key are not tried.
    for (TContainedAction* action : actions_)
        if (auto* custom = dynamic_cast<TCustomAction*>(action); custom && custom->HasShortCut(shortCut))
            return custom->Execute();
    return false;
}

void TCustomActionList::UpdateActions() {
    // By index: an update may add or free actions.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (TActionIdlePass::FirstVisit(*actions_[i])) actions_[i]->Update();
}

bool VisitFormActionLists(TCustomForm* form, const std::function<bool(TCustomActionList&)>& visit) {
    auto& lists = AllActionLists();
    // By index: a handler may make or free lists.
    for (size_t i = 0; i < lists.size(); ++i) {
        TComponent* owner = lists[i]->Owner();
        auto* frame = dynamic_cast<TFrame*>(owner);
        // A list owned by anything else, such as a data module, is passed over, and so is one
        // whose frame is hidden.
        const bool counts = owner == form || (frame && frame->Showing() && GetParentForm(frame) == form);
        if (counts && visit(*lists[i])) return true;
    }
    return false;
}

TAction* NewListAction(TCustomActionList* list, const String& caption, std::function<void()> execute,
                       std::function<bool()> enabled) {
    auto* action = new TAction(list->Owner());
    action->SetCaption(caption);
    action->SetActionList(list);
    action->OnExecute = [execute = std::move(execute)](TObject*) { execute(); };
    // Without a callback OnUpdate stays empty, and updates leave the enabled state to whoever sets
    // it.
    if (enabled) action->OnUpdate = [action, enabled = std::move(enabled)](TObject*) { action->SetEnabled(enabled()); };
    return action;
}
