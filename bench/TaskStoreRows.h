#pragma once
// The task store at its size limit, as the benchmarks fill it: 20,000
// finished tasks (2 KB of settings and 5 KB of log each) in the default
// category and 10 unfinished ones, through the data module's query.

#include <cstdio>
#include <string>

#include "app/program/DataModule.h"
#include "engine/ConversionSettings.h"
#include "support/xml/XmlDomPersistent.h"

inline constexpr int kFinishedTasks = 20000;
inline constexpr int kUnfinishedTasks = 10;

// Settings of about 2 KB as the store writes them.
inline String SettingsXml() {
    TConversionSettings settings;
    settings.SourceFiles()->Add(String(std::string(1400, 'a').c_str()) + u".avi");
    settings.SetTargetFile(u"/home/user/Conversion/a.mp4");
    settings.SetProfile(u"MP4");
    settings.SetCategoryId(1);
    return TXmlDomWriter::SaveToString(&settings);
}

inline void FillStore(TASQLite3DB& db) {
    const String settings = SettingsXml();
    const String log = String(std::string(5 * 1024, 'l').c_str());
    db.StartTransaction();
    TASQLite3Query& query = dmGlobal()->qryConfig();
    for (int i = 0; i < kFinishedTasks + kUnfinishedTasks; ++i) {
        const bool finished = i < kFinishedTasks;
        query.Close();
        query.SetSQL(u"insert into Conversions(CategoryID, Converting, ConvertSettings, ConvertedDate, Log) "
                     u"values(1, ?, ?, ?, ?)");
        query.Params()[0].SetAsInteger(finished ? 0 : 1);
        query.Params()[1].SetAsString(settings);
        query.Params()[2].SetAsDateTime(45000.0 + i / 100.0);
        query.Params()[3].SetAsString(log);
        query.Open();
    }
    query.Close();
    db.CommitTransaction();
    std::printf("store: %d finished rows (%d bytes of settings, %d of log each), %d unfinished\n", kFinishedTasks,
                int(settings.size()), int(log.size()), kUnfinishedTasks);
}
