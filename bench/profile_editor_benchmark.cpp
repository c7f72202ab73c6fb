// Opening the profile editor on the whole built-in profile table: the form
// made, opened at a custom video profile (its category listed, the frame
// filled), shown and painted, then freed; beside a bare form of the same size
// shown and painted the same way. Prints both times and, last, the editor's
// ratio to the bare form (the goal is an editor open well under 100 ms).

#include <cstdio>

#include "BenchTiming.h"
#include "app/profiles/ProfileEditorForm.h"
#include "controls/XcControlsUnits.h"
#include "engine/AVProfileList.h"
#include "engine/AVProfiles.h"
#include "engine/BuiltinProfiles.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/desktop/Desktop.h"
#include "support/utils/SupportUnits.h"

int main() {
    TUnitRegistry units;
    RegisterSupportUnits(units);
    RegisterUiUnits(units);
    RegisterControlsUnits(units);
    units.Initialize();
    TAVProfileList profiles(nullptr);
    AddBuiltinProfiles(profiles);
    TAVProfile* video = nullptr;
    for (int i = 0; i < profiles.Count() && !video; ++i)
        if (dynamic_cast<TAVCustomVideoProfile*>(profiles.Items(i))) video = profiles.Items(i);

    const double editor = TTiming(15).MedianSeconds([&] {
        auto* form = new TFormEditProfile(nullptr, profiles, [] {});
        form->OpenAt(video);
        form->Show();
        RunUntilIdle();
        delete form;
    });
    const double bare = TTiming(15).MedianSeconds([] {
        auto* form = new TForm(nullptr);
        form->SetClientWidth(780);
        form->SetClientHeight(380);
        form->Show();
        RunUntilIdle();
        delete form;
    });
    std::printf("profile editor opened on %d profiles: %.2f ms (goal: well under 100 ms)\n", profiles.Count(),
                editor * 1e3);
    std::printf("bare form of the same size: %.2f ms\n", bare * 1e3);
    std::printf("ratio editor / bare form: %.2f\n", editor / bare);
    units.Finalize();
    return 0;
}
