/*
 * Sets up the data the application shares: the task database with its table and query, the profile
 * list, the image lists, the popup menus and the settings storage. The constructor only configures
 * the database objects; DataModuleCreate must follow to create the file, connect, open the table
 * and load custom profiles. The menus take their commands from actions_ and their pictures from
 * ilExplorer_. One module may live at a time, reached through dmGlobal(), and its destructor shuts
 * the database down from the datasets to the connection.
 */
#include "app/DataModule.h"

#include "app/AppConfiguration.h"
#include "app/ExplorerActions.h"
#include "app/MenuItems.h"
#include "app/ShellArtwork.h"
#include "app/TaskDatabase.h"
#include "engine/AVProfileList.h"
#include "engine/BuiltinProfiles.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/ImageList.h"
#include "support/storage/XcAppRegistryStorage.h"

RTL_PUBLISHED_NONE(TdmGlobal);

namespace {

// Set by the last statement of the constructor and cleared by the destructor, so dmGlobal()
// answers null before, during and after the module's life.
TdmGlobal* currentDataModule = nullptr;

std::vector<TMapItem> TaskDatabaseMappings() {
    return {{u"Boolean", ftBoolean}, {u"integer", ftInteger}, {u"varchar", ftWideString},
            {u"datetime", ftDateTime}, {u"blob", ftBlob},    {u"memo", ftBlob}};
}

} // namespace

TdmGlobal* dmGlobal() { return currentDataModule; }

String TaskDatabaseFileName() { return ConfigFolder() + u"av.cfg"; }

String ProfilesFileName() { return ConfigFolder() + u"Profiles.ini"; }

TdmGlobal::TdmGlobal(TComponent* owner)
    : TDataModule(owner),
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
    // With the default folder that DataModuleCreate sets, this name must lead to the same file as
    // TaskDatabaseFileName(), so the two literals have to change together.
    dbConfig_.SetDatabase(u"av.cfg");
    dbConfig_.SetDefaultExt(u".cfg");
    dbConfig_.SetMustExist(true);
    dbConfig_.SetHexPassword(false);
    dbConfig_.SetMapper(&mapSqlite_);
    // The casts give the braced list a single element type, so one loop can configure the table
    // and the query alike.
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
    // The built-in profiles go in here, before DataModuleCreate reads the custom ones from
    // Profiles.ini.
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
    // The module is passed by reference because dmGlobal() still answers null at this point.
    LoadShellImages(*this);
    currentDataModule = this;
}

TdmGlobal::~TdmGlobal() {
    qryConfig_.Close();
    tblConfig_.Close();
    dbConfig_.SetConnected(false);
    // The connection holds a pointer to the member mapSqlite_, so it is detached before the
    // members are destroyed.
    dbConfig_.SetMapper(nullptr);
    currentDataModule = nullptr;
}

void TdmGlobal::DataModuleCreate() {
    // Runs before connecting because the connection is set to require an existing file.
    CreateTaskDatabase(TaskDatabaseFileName());
    dbConfig_.SetDefaultDir(ConfigFolder());
    dbConfig_.SetConnected(true);
    UseWriteAheadLog(dbConfig_);
    tblConfig_.SetTableName(u"Conversions");
    tblConfig_.Open();
    // Without a Profiles.ini the list keeps just the built-in profiles.
    if (FileExists(ProfilesFileName())) LoadProfiles();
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
