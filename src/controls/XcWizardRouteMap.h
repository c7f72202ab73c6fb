#pragma once
// What a wizard tells a route map attached to it (one whose Wizard is that
// wizard): pages added, removed, activated, and changed in caption or
// enabled state. Before the added notice the wizard appends the page to the
// route map's pages when absent; before the removed notice it clears the
// current index when that pointed at the page. No route map control exists
// in this program; the wizard only keeps the reference.

#include <vector>

class TXcWizard;
class TXcWizardCustomPage;

class TXcWizardRouteMap {
public:
    virtual ~TXcWizardRouteMap() = default;

    TXcWizard* Wizard() const noexcept { return wizard_; }
    void SetWizard(TXcWizard* value) noexcept { wizard_ = value; }
    std::vector<TXcWizardCustomPage*>& Pages() noexcept { return pages_; }
    // The position of the current page in Pages; -1 for none.
    int CurrentIndex() const noexcept { return currentIndex_; }
    void SetCurrentIndex(int value) noexcept { currentIndex_ = value; }

    virtual void RouteMapPageAdded(TXcWizardCustomPage* page) = 0;
    virtual void RouteMapPageRemoved(TXcWizardCustomPage* page) = 0;
    // Page is the new active page, or null when none is left.
    virtual void RouteMapPageActivated(TXcWizardCustomPage* page) = 0;
    virtual void RouteMapPageChanged(TXcWizardCustomPage* page) = 0;

private:
    TXcWizard* wizard_ = nullptr;
    std::vector<TXcWizardCustomPage*> pages_;
    int currentIndex_ = -1;
};
