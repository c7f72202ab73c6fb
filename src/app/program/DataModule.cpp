/*
 * Builds and wires what the shell shares, then opens its files in a second step. The constructor
 * ties both datasets to the one connection, fills the profile list and menus and publishes the
 * module; DataModuleCreate then opens the task database and reads the profiles. Failures there
 * become texts in loadErrors_, which ShowLoadErrors turns into boxes later. The file names are
 * relative, so the current folder must be the data folder before the module is made.
 */
#include "app/program/DataModule.h"

#include <optional>
#include <utility>

#include "app/mainwindow/ExplorerActions.h"
#include "app/program/AppConfiguration.h"
#include "app/program/ShellArtwork.h"
#include "app/program/StoreLockNotice.h"
#include "app/shared/FullDisk.h"
#include "app/shared/MenuItems.h"
#include "app/shared/MessageBoxes.h"
#include "app/tasks/KeptWrites.h"
#include "app/tasks/RunFailureNotice.h"
#include "app/tasks/TaskDatabase.h"
#include "engine/AVProfileList.h"
#include "engine/BuiltinProfiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/ImageList.h"
#include "support/storage/XcAppRegistryStorage.h"

RTL_PUBLISHED_NONE(TdmGlobal);

namespace {

// Set as the constructor's last step and cleared in the destructor. While the module is being
// built dmGlobal still answers null, so code called from the constructor has to be handed the
// module itself, as LoadShellImages is.
TdmGlobal* currentDataModule = nullptr;

std::vector<TMapItem> TaskDatabaseMappings() {
    return {{u"Boolean", ftBoolean}, {u"integer", ftInteger}, {u"varchar", ftWideString},
            {u"datetime", ftDateTime}, {u"blob", ftBlob},    {u"memo", ftBlob}};
}

// Another program holding the store locked keeps the start waiting, with a
// notice naming the file and the cause, until it lets go; false when the user
// ended the program instead.
bool WaitWhileLockedElsewhere(const String& database) {
    // The cause shown is the one found at this first look. The predicate asks again at each call,
    // so the wait can end as soon as the lock is gone.
    const std::optional<String> cause = TaskDatabaseLockedElsewhere(database);
    if (!cause) return true;
    return WaitForUnlockedStore(
        Format(u"任务数据库被另一个程序锁定：%s\n%s\n它解除锁定后，程序即继续启动。", {database, *cause}),
        [&database] { return !TaskDatabaseLockedElsewhere(database); });
}

} // namespace

TdmGlobal* dmGlobal() { return currentDataModule; }

String TaskDatabaseFileName() { return ConfigFolder() + u"av.cfg"; }

String ProfilesFileName() { return ConfigFolder() + u"Profiles.ini"; }

// The raw pointers are created with this module as their owner, and the destructor deletes none of
// them. The kept writes are given dbConfig_, which is declared before them: it is built earlier
// and destroyed later. They also get the database's full path, which a later change of the current
// folder does not affect.
TdmGlobal::TdmGlobal(TComponent* owner)
    : TDataModule(owner),
      keptWrites_(std::make_unique<TKeptWrites>(dbConfig_, ExpandFileName(TaskDatabaseFileName()))),
      runFailures_(std::make_unique<TRunFailureNotice>()),
      profileList_(new TAVProfileList(this)),
      appStoreage_(new TXcAppRegistryStorage(this)),
      ilExplorer_(new TImageList(this, 16, 16)),
      ilToolbar_(new TImageList(this, 48, 48)),
      ilImages_(new TImageList(this, 32, 32)),
      ilList_(new TImageList(this, 16, 16)),
      actions_(std::make_unique<TExplorerActions>(this)),
      pmConverted_(new TPopupMenu(this)),
      pmTask_(new TPopupMenu(this)) {
    RTL_ASSERT(!currentDataModule, "A data module is alive already");
    mapSqlite_.Mappings() = TaskDatabaseMappings();
    mapSqlite_.SetEncoding(emUnicode);
    mapSqlite_.SetSQLiteDateFormat(sdfStandard);
    dbConfig_.SetDatabase(u"av.cfg");
    dbConfig_.SetDefaultExt(u".cfg");
    dbConfig_.SetMustExist(true);
    dbConfig_.SetHexPassword(false);
    dbConfig_.SetMapper(&mapSqlite_);
    // The table and the query share these settings; the casts give both the one base type that the
    // braced list needs.
    for (TSQLite3CustomDataset* data : {static_cast<TSQLite3CustomDataset*>(&tblConfig_),
                                        static_cast<TSQLite3CustomDataset*>(&qryConfig_)}) {
        data->SetConnection(&dbConfig_);
        data->SetTypeLess(true);
        data->SetSQLCursor(true);
        data->SetReadOnly(false);
        data->SetSQLiteDateFormat(false);
    }
    tblConfig_.SetPrimaryAutoInc(true);
    // The table only appends the rows of started tasks: reopening it reads
    // the current run's rows, not every finished task.
    tblConfig_.SetFilter(u"Converting=1");
    qryConfig_.SetAutoCommit(false);
    qryConfig_.SetRecordLimit(0);
    // Added before any file is read, so a missing or unreadable profiles file still leaves these
    // in the list.
    AddBuiltinProfiles(*profileList_);
    pmConverted_->SetImages(ilExplorer_);
    AddMenuItems(pmConverted_->Items(), {{u"打开文件夹", actions_->actOpenFolder, eiOpenFolder},
                                         {u"-"},
                                         {u"新建分类", actions_->actNewCategory, eiNewCategory},
                                         {u"删除", actions_->actDelCategory, eiDelete},
                                         {u"-"},
                                         {u"属性", actions_->actCategoryProp, eiProperties}});
    pmTask_->SetImages(ilExplorer_);
    AddMenuItems(pmTask_->Items(), {{u"删除(&R)", actions_->actDelTask, eiDelete},
                                    {u"-"},
                                    {u"打开原始文件", actions_->actOpenSource, eiOpenSource},
                                    {u"打开已经转换完的文件", actions_->actOpenConverted, eiOpenConverted},
                                    {u"打开文件目录", actions_->actExploreFile, eiExploreFile}});
    appStoreage_->SetRoot(u"Ostrel");
    appStoreage_->StorageOptions()->SetBooleanStringTrueValues(u"TRUE, YES, Y");
    appStoreage_->StorageOptions()->SetBooleanStringFalseValues(u"FALSE, NO, N");
    LoadShellImages(*this);
    currentDataModule = this;
}

TdmGlobal::~TdmGlobal() {
    // The kept writes need the open connection, so they are finished before anything closes. After
    // that the datasets close before the connection they use, and the mapper is detached last.
    if (dbConfig_.Connected()) keptWrites_->Finish();
    qryConfig_.Close();
    tblConfig_.Close();
    dbConfig_.SetConnected(false);
    dbConfig_.SetMapper(nullptr);
    currentDataModule = nullptr;
}

void TdmGlobal::DataModuleCreate() {
    const String database = ExpandFileName(TaskDatabaseFileName());
    try {
        dbConfig_.SetDefaultDir(ConfigFolder());
        if (!WaitWhileLockedElsewhere(database)) {
            Application().Terminate();
            // Leaves the table closed, so TaskStoreOpen answers false, and the profiles file
            // unread.
            return;
        }
        // A damaged database is no failure here: OpenTaskDatabase returns what it put aside, the
        // text is kept for the user, and the table is opened on the new database.
        if (const std::optional<TDamagedTaskDatabase> damaged = OpenTaskDatabase(dbConfig_, TaskDatabaseFileName()))
            loadErrors_.push_back(Format(u"任务数据库已损坏：%s\n%s\n它已保留为 %s，并已新建任务数据库。",
                                         {database, damaged->reason, ExpandFileName(damaged->copyName)}));
        tblConfig_.SetTableName(u"Conversions");
        tblConfig_.Open();
    } catch (const std::exception& error) {
        // Catches what is raised from the lock check to the opening of the table. The start goes
        // on without the database, and the profiles below are still loaded. A line about the full
        // disk is added only when FullDiskWords has one.
        String text = Format(u"任务数据库无法打开：%s\n%s", {database, ErrorText(error)});
        if (const String full = FullDiskWords(ConfigFolder()); !full.IsEmpty()) text += u"\n" + full;
        loadErrors_.push_back(text);
    }
    if (FileExists(ProfilesFileName())) LoadProfilesOrKeepBuiltins();
}

void TdmGlobal::LoadProfilesOrKeepBuiltins() {
    try {
        LoadProfiles();
    } catch (const Exception& error) {
        // A file that reads but not whole is moved aside; one that cannot be read at all stays.
        String copyName;
        if (dynamic_cast<const EIniFileException*>(&error)) MoveDamagedFile(ProfilesFileName(), &copyName);
        // The name stays empty when no file was moved, and the message then leaves out the clause
        // about the kept copy.
        const String kept = copyName.IsEmpty() ? String() : Format(u"它已保留为 %s，", {ExpandFileName(copyName)});
        loadErrors_.push_back(Format(u"输出配置文件无法读取：%s\n%s\n%s已改用内置的输出配置。",
                                     {ExpandFileName(ProfilesFileName()), error.Message(), kept}));
    }
}

void TdmGlobal::ShowLoadErrors() {
    // The exchange empties the list before the first box opens, so a second call, even one made
    // while a box is up, repeats nothing.
    for (const String& text : std::exchange(loadErrors_, {})) ShowError(text);
}

void TdmGlobal::LoadProfiles() {
    const TMemIniFile ini(ProfilesFileName());
    profileList_->LoadCustomProfiles(ini);
}

void TdmGlobal::SaveProfiles() {
    TIniFile ini(ProfilesFileName());
    profileList_->SaveCustomProfiles(ini);
    ini.UpdateFile();
}
