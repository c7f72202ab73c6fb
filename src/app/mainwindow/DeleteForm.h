#pragma once
// The confirmation before selected tasks are deleted, with the choice to
// delete their source files and their converted files too.

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TLabel;

class TFormDelete : public TForm {
public:
    explicit TFormDelete(TComponent* owner);

    TLabel* lblQuestion;
    TCheckBox* chkSource;
    TCheckBox* chkTarget;
    TButton* btnYes;
    TButton* btnNo;
};

// Shows the confirmation modally; true on "是", with the two choices.
bool ConfirmDeleteTasks(bool& deleteSource, bool& deleteConverted);
