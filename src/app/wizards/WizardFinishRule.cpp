/*
 * Works out how many threads a conversion gets, moves a chosen profile into a converter's options,
 * and polls whether a wizard page may go on.
 */
#include "app/wizards/WizardFinishRule.h"

#include <algorithm>

#include "app/program/AppConfiguration.h"
#include "app/program/AppProcessorCount.h"
#include "controls/XcWizardPage.h"
#include "engine/AVConverter.h"
#include "engine/AVProfile.h"
#include "platform/ui/Timer.h"

namespace {

constexpr unsigned kFinishCheckInterval = 300;

} // namespace

int ConversionThreadCount(int conversions) {
    if (const int configured = GlobalConfiguration()->PerformanceOptions()->ThreadCount(); configured > 0)
        return configured;
    // With 8 processors and 3 conversions this gives 2; with 2 and 4 the division gives 0 and the
    // outer max lifts it to 1. The inner max keeps a count of 0 from dividing by zero.
    return std::max(1, AppProcessorCount() / std::max(1, conversions));
}

void ApplyProfile(TAVConverter& converter, const TAVProfile& profile, int threadCount) {
    TAVConvertOptions* options = converter.ConvertOptions();
    options->InputFormats()->Clear();
    options->SetThreadCount(threadCount);
    profile.ApplyToConverter(converter);
}

TTimer* NewFinishTimer(TComponent* owner, TXcWizardCustomPage* page, std::function<bool()> canFinish) {
    using enum TXcWizardButtonKind;
    // Offered from the first check on.
    page->SetEnabledButtons(page->EnabledButtons().Exclude(bkNext).Exclude(bkFinish));
    auto* timer = new TTimer(owner);
    timer->SetInterval(kFinishCheckInterval);
    // The page is held as a plain pointer, so it must outlive the timer's last tick.
    timer->SetOnTimer([page, canFinish = std::move(canFinish)](TObject*) {
        TXcWizardButtonSet buttons = page->EnabledButtons();
        if (canFinish()) buttons.Include(bkNext).Include(bkFinish);
        else buttons.Exclude(bkNext).Exclude(bkFinish);
        page->SetEnabledButtons(buttons);
    });
    return timer;
}
