#pragma once
// The about box: the program's name with the version of its own version
// block, the project's web address as a link, the program's emblem, the
// libraries it is built on with their licences, and OK.

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TAboutEmblem;

class TFormAbout : public TForm {
public:
    // Raises EVersionInfoError when the program has no version block.
    explicit TFormAbout(TComponent* owner);

    TLabel* lblVersion = nullptr;
    TLabel* lblUrl = nullptr;
    TAboutEmblem* imgEmblem = nullptr;
    TLabel* lblCredits = nullptr;
    TButton* btnOk = nullptr;
};

// Shows the about box modally.
void ShowAboutBox();
