/*
 * Holds one replaceable pair of functions, built on first use with the real wizards, and calls
 * whichever is installed when settings for a new task are asked for; an empty entry gives null
 * instead of a call.
 */
#include "app/wizards/WizardEntries.h"

#include <utility>

#include "app/wizards/NewBatchForm.h"
#include "app/wizards/NewConversionForm.h"
#include "engine/ConversionSettings.h"

namespace {

TWizardEntries& InstalledWizardEntries() {
    static TWizardEntries entries{RunNewConversionWizard, RunNewBatchWizard};
    return entries;
}

} // namespace

TWizardEntries SetWizardEntries(TWizardEntries entries) {
    return std::exchange(InstalledWizardEntries(), std::move(entries));
}

std::unique_ptr<TConversionSettings> ShowNewConversion(const String& file) {
    const auto& entry = InstalledWizardEntries().NewConversion;
    return entry ? entry(file) : nullptr;
}

std::unique_ptr<TConversionSettings> ExecuteNewBatch() {
    const auto& entry = InstalledWizardEntries().NewBatch;
    return entry ? entry() : nullptr;
}
