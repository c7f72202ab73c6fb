#pragma once
// Finished tasks as the batch path makes them, written through the store: a
// batch's settings (a built-in MP4 profile with its options, the category)
// with one source each, stored as AddTasks stores a task and then filed as a
// finished run files it (its output chosen, its figures and the written
// output's stamp kept); or left unfinished, as a stopped run or a run another
// copy of the program has under way leaves them.

#include <functional>
#include <memory>
#include <vector>

#include "app/program/DataModule.h"
#include "app/tasks/TaskDatabase.h"
#include "app/tasks/TaskStore.h"
#include "app/tasks/Tasks.h"
#include "engine/AVConverter.h"
#include "engine/AVProfileList.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/DateTime.h"

// What a finished task of a batch read from Source, written to Target, holds.
inline std::unique_ptr<TConversionSettings> FinishedBatchSettings(const String& source, const String& target,
                                                                  int categoryId) {
    static const char16_t* const kMp4Profile = u"MP4 视频 兼容旧设备 (MPEG-4 + AAC, 原始尺寸)";
    auto settings = std::make_unique<TConversionSettings>();
    settings->SourceFiles()->Add(source);
    settings->SetTargetFile(target);
    settings->SetProfile(kMp4Profile);
    settings->SetCategoryId(categoryId);
    TAVProfileList& profiles = *dmGlobal()->profileList();
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles.Items(i)->Description() == kMp4Profile) {
            TAVConverter scratch(nullptr);
            profiles.Items(i)->ApplyToConverter(scratch);
            settings->SetConvertOptions(scratch.ConvertOptions());
        }
    settings->SetDuration(10);
    settings->SetSourceFileSize(1 << 20);
    settings->SetWrittenSize(1 << 19);
    settings->SetWrittenTime(1700000000000000000);
    return settings;
}

// Stores Count unfinished tasks as AddTasks stores them, the settings of task
// I made by Make(I); their IDs.
inline std::vector<int> StoreUnfinishedTasks(int count,
                                             const std::function<std::unique_ptr<TConversionSettings>(int)>& make) {
    std::vector<int> ids;
    TStoreTransaction transaction(kCommitWaitMs);
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<TConversionSettings> settings = make(i);
        TConvertingTask task(settings.get(), nullptr);
        TPersistentManager::InsertTask(&task);
        ids.push_back(task.ID());
    }
    transaction.Commit();
    return ids;
}

// Stores Count finished tasks, the settings of task I made by Make(I), filed
// under CategoryId with dates that fall one a minute.
inline void StoreFinishedTasks(int count, int categoryId,
                               const std::function<std::unique_ptr<TConversionSettings>(int)>& make) {
    const std::vector<int> ids = StoreUnfinishedTasks(count, make);
    TStoreTransaction transaction(kCommitWaitMs);
    for (int i = 0; i < count; ++i) {
        TASQLite3Query& query = dmGlobal()->qryConfig();
        query.Close();
        query.SetSQL(u"update Conversions set Converting=0, CategoryID=?, ConvertedDate=? where ID=?");
        query.Params()[0].SetAsInteger(categoryId);
        query.Params()[1].SetAsDateTime(EncodeDateTime(2026, 1, 1, 0, 0, 0, 0) + i / (24.0 * 60));
        query.Params()[2].SetAsInteger(ids[i]);
        query.Open();
    }
    transaction.Commit();
}
