#pragma once
// What the parts of TsCommonData ask of its owner and of its section: the
// owner's component state, whether the owner is a form's skin provider, and
// the section of the loaded skin the data points at.

#include "platform/rtl/Component.h"
#include "skins/SkinData.h"

class TsCommonData;
class TacSkinProviderCore;

namespace skinning::commondata {

// Component is set and its state holds Flag.
inline bool InState(const TComponent* component, TComponentStateFlag flag) {
    return component && component->ComponentState().Contains(flag);
}

// The owner when it is a form's skin provider, else null.
TacSkinProviderCore* ProviderOf(const TsCommonData& data);

// The section SkinIndex names in the effective manager, or null when there
// is no manager or the index is not valid in it.
const TsGeneralData* SectionOf(const TsCommonData& data);

// A section's state values: the hot ones for a state above 0 when the
// section has a hot state, else the normal ones.
const TsGenState& StateProps(const TsGeneralData& section, int state);

// A colour taken from the section, turned by the data's hue offset and saturation.
TColor ShiftedColor(const TsCommonData& data, TColor color);

} // namespace skinning::commondata
