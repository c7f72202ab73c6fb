#pragma once
// "OstrelPlayer", the program the task menu opens converted files with: one
// window playing one file in the wizards' preview frame, without its marks.

#include "platform/ui/Forms.h"

class TFramePreview;

class TFormPlayer : public TForm {
public:
    explicit TFormPlayer(TComponent* owner);

    // Opens FileName and plays it; false (reported) when it cannot be opened.
    bool Play(const String& fileName);

    TFramePreview* FramePreview;
};

// The player program: plays its argument, or a file asked for with the open
// dialog (none chosen: it ends at once); it ends with its window, or with
// SIGTERM, SIGINT or SIGHUP, returning 0.
int PlayerMain(int argc, char** argv);
