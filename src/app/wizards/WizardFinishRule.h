#pragma once
// The wizards' finishing rule: "开始转!" and the next page are offered while
// the wizard can finish, checked every 300 ms; finishing applies the chosen
// profile to the options being built.

#include <functional>

class TAVConverter;
class TAVProfile;
class TComponent;
class TTimer;
class TXcWizardCustomPage;

// The configured thread count; when automatic, the processors shared among
// Conversions running at once (at least 1 each).
int ConversionThreadCount(int conversions = 1);

// Clears the input formats, sets ThreadCount and lets Profile set codecs,
// sizes, rates, format and options.
void ApplyProfile(TAVConverter& converter, const TAVProfile& profile, int threadCount);

// A timer of Owner that every 300 ms enables Page's Next and Finish buttons
// exactly when CanFinish holds.
TTimer* NewFinishTimer(TComponent* owner, TXcWizardCustomPage* page, std::function<bool()> canFinish);
