// The task store at its size limit: 20,000 finished tasks (2 KB of settings
// and 5 KB of log each) in one category and 10 unfinished ones. Loading the
// current run (the unfinished rows as tasks) against the 50 ms it may take;
// opening the category (all 20,000 as tasks, with the peak memory it adds)
// against the plain select of the same rows through the same query, which
// makes no tasks. The last line is the ratio of the category's opening to
// the plain select.
//
//   task_store_benchmark [rounds (default 5)]

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "app/AppConfiguration.h"
#include "app/DataModule.h"
#include "app/NodeObjects.h"
#include "app/PersistentManager.h"
#include "app/Tasks.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Format.h"
#include "support/xml/XmlDomPersistent.h"

namespace {

constexpr int kFinishedTasks = 20000;
constexpr int kUnfinishedTasks = 10;

// The peak resident memory of the process so far, in KB.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Settings of about 2 KB as the store writes them.
String SettingsXml() {
    TConversionSettings settings;
    settings.SourceFiles()->Add(String(std::string(1400, 'a').c_str()) + u".avi");
    settings.SetTargetFile(u"/home/user/Conversion/a.mp4");
    settings.SetProfile(u"MP4");
    settings.SetCategoryId(1);
    return TXmlDomWriter::SaveToString(&settings);
}

void FillStore(TASQLite3DB& db) {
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

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::filesystem::path folder = NewBenchFolder("task-store");
    if (folder.empty()) return 1;
    setenv("OSTREL_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    std::filesystem::current_path(folder);
    InitConfiguration();
    int result = 0;
    {
        TdmGlobal module(nullptr);
        module.DataModuleCreate();
        FillStore(module.dbConfig());

        size_t loaded = 0;
        const double currentRun = TTiming(rounds).MedianSeconds([&] {
            TConvertingNode root;
            TPersistentManager::LoadConvertingTasks(&root);
            loaded = root.Tasks().size();
        });
        std::printf("current run (%zu tasks): %.2f ms (limit 50 ms: %s)\n", loaded, currentRun * 1e3,
                    currentRun < 0.050 ? "within" : "OVER");

        TASQLite3Query& query = module.qryConfig();
        const long peakBefore = PeakKilobytes();
        const double plain = TTiming(rounds).MedianSeconds([&] {
            query.Close();
            query.SetSQL(u"select * from Conversions where Converting=0 and CategoryId=1 order by ConvertedDate desc");
            query.Open();
            query.Close();
        });
        const long peakPlain = PeakKilobytes();
        TConvertedNode category;
        category.SetID(1);
        const double opening = TTiming(rounds).MedianSeconds([&] { TPersistentManager::LoadConvertedTasks(&category); });
        const long peakOpening = PeakKilobytes();
        std::printf("plain select of the category's rows: %.1f ms, peak memory +%ld KB\n", plain * 1e3,
                    peakPlain - peakBefore);
        std::printf("opening the category (%zu tasks): %.1f ms, peak memory +%ld KB more\n", category.Tasks().size(),
                    opening * 1e3, peakOpening - peakPlain);
        category.ClearTasks();
        std::printf("ratio opening / plain select: %.2f\n", opening / plain);
        result = currentRun < 0.050 ? 0 : 1;
    }
    DoneConfiguration();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return result;
}
