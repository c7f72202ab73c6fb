#pragma once
// The main window: toolbar and menus of actions, the category explorer on
// the left, the task list above the task details on the right, and the
// banner. It owns the conversion slots every copy of the program shares,
// takes a dropped file as a new conversion, starts the wizards and refuses
// to close while a task of the current run converts.

#include <memory>

#include "platform/ui/Forms.h"

class TAction;
class TActionList;
class TDropFileTarget;
class TFrameExplorer;
class TFrameInfo;
class TFrameList;
class TImage;
class TMainMenu;
class TMenuItem;
class TPanel;
class TSemaphore;
class TSplitter;
class TToolBar;
class TUnicodeStrings;

class TFormMain : public TForm {
public:
    // Needs the data module.
    explicit TFormMain(TComponent* owner);
    ~TFormMain() override;

    // The new-conversion wizard with File (empty: none); what it makes becomes a task of the current run.
    void NewConversion(const String& file = String());
    // The batch wizard; one task per source file, each holding its own file
    // only, added a slice at a time (TaskBatch.h).
    void NewBatch();
    // A task of the current run converts.
    bool IsConverting() const;

    // Slots for N conversions at once (N the processor count, at least 2), shared by every copy on the data folder.
    TSemaphore* SlotSemaphore() const noexcept { return slotSemaphore_.get(); }

    TActionList* alMain;
    TAction* actNewConversion;
    TAction* actNewBatch;
    TAction* actStartTask;
    TAction* actPauseTask;
    TAction* actStopTask;
    TAction* actExit;
    TAction* actShutdown;
    TAction* actOptions;
    TAction* actAbout;
    TAction* actHome;
    TAction* actPlayer;
    TAction* actLiveUpdate;
    TAction* actBugreport;

    TMainMenu* mmMain;
    TMenuItem* mniShutdown;
    TPanel* pnlToolbarRow;
    TToolBar* tlbMain;
    TImage* imgBanner;
    TFrameExplorer* FrameExplorer;
    TSplitter* splExplorer;
    TPanel* pnlTasks;
    TFrameList* FrameList;
    TSplitter* splList;
    TFrameInfo* FrameInfo;
    TDropFileTarget* dropFile;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbarRow();
    // On a screen too narrow for both the buttons keep their room and the banner gives way.
    void FitBanner();
    void CreatePanes();
    // The task list takes the height last given to it, as far as the details
    // keep their least; in a panel too low for both least heights they halve it.
    void FitTaskPanes();
    // Dropped files are taken over TaskList.
    void CreateDropTarget(TWinControl* taskList);
    // Hooks the data module's actions and the trees' change handlers to the frames.
    void ConnectFrames();
    // Builds the explorer and adds what waited for the store when the program last ended.
    void FormCreate();
    // Refused while tasks convert; while records or additions wait for the
    // store, the user is asked, told what ending now gives up.
    void FormCloseQuery(bool& canClose);

    std::unique_ptr<TSemaphore> slotSemaphore_;
    int taskListHeight_ = 0;
};

// The file a drop of Files converts: the one existing file or DVD-Video
// folder among them; empty when there is none or more than one.
String DroppedFileToConvert(const TUnicodeStrings& files);
