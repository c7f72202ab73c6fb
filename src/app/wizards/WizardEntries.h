#pragma once
// The entries of the wizards that make new tasks: the new-conversion and
// batch wizards from the start; an entry not installed answers nothing. Tests install
// doubles that answer settings.

#include <functional>
#include <memory>

#include "platform/rtl/String.h"

class TConversionSettings;

struct TWizardEntries {
    // The new-conversion wizard, started with File (empty: none).
    std::function<std::unique_ptr<TConversionSettings>(const String& file)> NewConversion;
    // The batch wizard: settings listing every source file of the batch.
    std::function<std::unique_ptr<TConversionSettings>()> NewBatch;
};

// Installs Entries; answers those installed before.
TWizardEntries SetWizardEntries(TWizardEntries entries);

// The settings the user confirmed; null when cancelled or when no wizard is installed.
std::unique_ptr<TConversionSettings> ShowNewConversion(const String& file);
std::unique_ptr<TConversionSettings> ExecuteNewBatch();
