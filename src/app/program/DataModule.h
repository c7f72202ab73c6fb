#pragma once
// The data module: what the shell shares and that is not visual. The task
// database "av.cfg" with its one query and one table, the profile list with
// the built-in profiles, the registry storage of the wizards and the image
// lists (explorer 16, toolbar 48, pictures 32, task list 16), the actions
// on categories and tasks and their popup menus. One module
// is alive at a time; dmGlobal answers it.

#include <memory>
#include <vector>

#include "platform/ui/DataModule.h"
#include "support/sqlite/SQLiteDataset.h"

class TAVProfileList;
class TImageList;
class TPopupMenu;
class TExplorerActions;
class TKeptWrites;
class TRunFailureNotice;
class TXcAppRegistryStorage;

class TdmGlobal : public TDataModule {
    RTL_CLASS(TdmGlobal, TDataModule);

public:
    explicit TdmGlobal(TComponent* owner);
    ~TdmGlobal() override;

    // Opens "Config/av.cfg" (OpenTaskDatabase: made from the schema when
    // missing or empty, a damaged one put aside for a fresh one), opens the
    // table on "Conversions" and loads "Config/Profiles.ini" when it exists;
    // a profiles file that does not read whole is moved aside
    // (MoveDamagedFile) and the built-in profiles serve. Each of these that
    // happened, and a database that cannot be used (the module then stays
    // without it, and every statement raises), is kept for ShowLoadErrors,
    // naming the file and the cause. While another program holds the
    // database locked it first waits with a notice (StoreLockNotice.h); when
    // the user ends the program there, the application is terminated and
    // nothing is opened.
    void DataModuleCreate();
    // Shows, once each, what DataModuleCreate kept: after the main window is made.
    void ShowLoadErrors();
    const std::vector<String>& LoadErrors() const noexcept { return loadErrors_; }
    // Replaces the custom profiles by those of "Config/Profiles.ini"; a file
    // that does not read whole raises and replaces nothing.
    void LoadProfiles();
    // Writes the custom profiles to "Config/Profiles.ini".
    void SaveProfiles();

    TASQLite3DB& dbConfig() noexcept { return dbConfig_; }
    TASQLite3Query& qryConfig() noexcept { return qryConfig_; }
    TASQLite3Table& tblConfig() noexcept { return tblConfig_; }
    // The task database opened at the start.
    bool TaskStoreOpen() const noexcept { return tblConfig_.Active(); }
    // The writes that wait for the store (locked by another program, or full), written when it allows.
    TKeptWrites& KeptWrites() noexcept { return *keptWrites_; }
    // The runs that failed, told together once no conversion runs; untold ones go with the module.
    TRunFailureNotice& RunFailures() noexcept { return *runFailures_; }
    TAVProfileList* profileList() const noexcept { return profileList_; }
    TXcAppRegistryStorage* appStoreage() const noexcept { return appStoreage_; }
    TImageList* ilExplorer() const noexcept { return ilExplorer_; }
    TImageList* ilToolbar() const noexcept { return ilToolbar_; }
    // Image 0: the finish alert's picture.
    TImageList* ilImages() const noexcept { return ilImages_; }
    // One picture per task status ordinal.
    TImageList* ilList() const noexcept { return ilList_; }

    // The actions on categories and tasks.
    TExplorerActions& Actions() noexcept { return *actions_; }
    // The category menu: its Tag is set to the category it is shown for.
    TPopupMenu* pmConverted() const noexcept { return pmConverted_; }
    // The task list's menu.
    TPopupMenu* pmTask() const noexcept { return pmTask_; }

private:
    void LoadProfilesOrKeepBuiltins();

    TSpSqliteMapper mapSqlite_;
    TASQLite3DB dbConfig_;
    TASQLite3Query qryConfig_;
    TASQLite3Table tblConfig_;
    std::unique_ptr<TKeptWrites> keptWrites_;
    std::unique_ptr<TRunFailureNotice> runFailures_;
    TAVProfileList* profileList_;
    TXcAppRegistryStorage* appStoreage_;
    TImageList* ilExplorer_;
    TImageList* ilToolbar_;
    TImageList* ilImages_;
    TImageList* ilList_;
    std::unique_ptr<TExplorerActions> actions_;
    TPopupMenu* pmConverted_;
    TPopupMenu* pmTask_;
    std::vector<String> loadErrors_;
};

// The module alive now; null when there is none.
TdmGlobal* dmGlobal();

// "Config/av.cfg" and "Config/Profiles.ini", relative to the current folder.
String TaskDatabaseFileName();
String ProfilesFileName();
