/*
 * Keeps one set of texts in a function-local static; loading registers the records before reading
 * them, and freeing empties the texts before it unregisters the same records.
 */
#include "skins/SkinTexts.h"

namespace {

const TResStringRec* const kSkinTextRecords[] = {&SSkinRestore,  &SSkinMove,     &SSkinSize,
                                                 &SSkinMinimize, &SSkinMaximize, &SSkinClose,
                                                 &SSkinAvailableSkins, &SSkinInternal};

TSkinTexts& Texts() {
    static TSkinTexts texts;
    return texts;
}

} // namespace

const TSkinTexts& SkinTexts() { return Texts(); }

void LoadSkinTexts() {
    RegisterResStrings(kSkinTextRecords);
    // The values are matched by position, so their order must follow the fields of TSkinTexts.
    Texts() = TSkinTexts{LoadResString(SSkinRestore),  LoadResString(SSkinMove),
                         LoadResString(SSkinSize),     LoadResString(SSkinMinimize),
                         LoadResString(SSkinMaximize), LoadResString(SSkinClose),
                         LoadResString(SSkinAvailableSkins), LoadResString(SSkinInternal)};
}

void FreeSkinTexts() {
    Texts() = TSkinTexts{};
    UnregisterResStrings(kSkinTextRecords);
}
