#pragma once
// The profiles as the editor found them, so that closing it unsaved leaves
// them so: the values of the custom kinds (the frame changes the shared
// profile objects at once), the list's order, and the profiles deleted
// meanwhile, kept aside until a save frees them. The profile objects stay the
// same: whoever points at one still does.

#include <memory>
#include <vector>

#include "platform/rtl/IniFiles.h"

class TAVProfile;
class TAVProfileList;

class TProfileEditorUndo {
public:
    explicit TProfileEditorUndo(TAVProfileList& profiles);
    ~TProfileEditorUndo();

    // Takes Profile out of the list: the save frees it, Undo puts it back.
    void Delete(TAVProfile* profile);
    // The changes were saved: the profiles deleted go.
    void Keep();
    // The list as it was: the profiles added freed, those deleted back at
    // their places, every custom profile's values as they were.
    void Undo();

private:
    TAVProfileList& profiles_;
    std::vector<TAVProfile*> order_;
    // The custom profiles' values, each under its index in Order.
    TMemIniFile values_{String()};
    std::vector<std::unique_ptr<TAVProfile>> deleted_;
};
