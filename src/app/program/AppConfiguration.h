#pragma once
// The program's settings: one TAVConfiguration object, GlobalConfiguration,
// kept in "Config/Config.Xml" below the data folder (the current folder once
// the program has started). The file is the object persistence's XML form:
// root "data", the object's properties in their published order.

#include <functional>
#include <memory>
#include <optional>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/String.h"

class TPerformanceOptions : public TPersistent {
    RTL_CLASS(TPerformanceOptions, TPersistent);

public:
    static constexpr int kMaxThreadCount = 32;
    static constexpr int kDefaultThreadPrority = 2;

    // Codec threads per conversion; 0: as many as there are processors.
    int ThreadCount() const noexcept { return threadCount_; }
    void SetThreadCount(int value) { threadCount_ = value; }
    // Index 0..5 into the priorities of ProcessPriority.h (the key keeps its spelling).
    int ThreadPrority() const noexcept { return threadPrority_; }
    void SetThreadPrority(int value) { threadPrority_ = value; }

    void Assign(TPersistent* source) override;
    // Values a hand-edited file may hold outside their ranges go back to the defaults.
    void ReplaceOutOfRange();

private:
    int threadCount_ = 0;
    int threadPrority_ = kDefaultThreadPrority;
};

class TAVConfiguration : public TPersistent {
    RTL_CLASS(TAVConfiguration, TPersistent);

public:
    TAVConfiguration();
    ~TAVConfiguration() override;

    TPerformanceOptions* PerformanceOptions() const noexcept { return performanceOptions_.get(); }
    // Copies Value into the owned object, which is never replaced.
    void SetPerformanceOptions(TPerformanceOptions* value) { performanceOptions_->Assign(value); }
    bool ShutdownWhenDone() const noexcept { return shutdownWhenDone_; }
    void SetShutdownWhenDone(bool value) { shutdownWhenDone_ = value; }
    // As stored; where it is used, OutputFolderInUse checks it.
    const String& OutputFolder() const noexcept { return outputFolder_; }
    void SetOutputFolder(const String& value) { outputFolder_ = value; }
    bool ShowAlert() const noexcept { return showAlert_; }
    void SetShowAlert(bool value) { showAlert_ = value; }
    bool FirstRun() const noexcept { return firstRun_; }
    void SetFirstRun(bool value) { firstRun_ = value; }

    // A missing file leaves the defaults in use and is written by the next
    // save (at the latest when the program ends). Values the file
    // lacks or holds out of range (an empty output folder among them) read as
    // their defaults; an output folder that is no folder is read as it stands
    // (OutputFolderInUse passes it over). A file that does not read leaves the
    // defaults in use and its error in LoadError (a folder at its place too); the next save
    // first moves that file aside as "<ConfigFileName>.damaged" (numbered after earlier
    // copies, MoveDamagedFile).
    // Loading never applies the priority.
    void LoadConfiguration();
    // Creates the folder, applies the priority to every thread and writes the file.
    void SaveConfiguration();
    // The message of the last load that failed, kept until shown.
    const std::optional<String>& LoadError() const noexcept { return loadError_; }
    void ClearLoadError() { loadError_.reset(); }

private:
    void ReadFile();
    void Reset();

    std::unique_ptr<TPerformanceOptions> performanceOptions_;
    bool shutdownWhenDone_ = false;
    String outputFolder_;
    bool showAlert_ = true;
    bool firstRun_ = true;
    std::optional<String> loadError_;
    bool fileDamaged_ = false;
};

// "Config/" and "Config/Config.Xml", relative to the current folder.
String ConfigFolder();
String ConfigFileName();

// The settings object between InitConfiguration and DoneConfiguration; null otherwise.
TAVConfiguration* GlobalConfiguration();
// Creates GlobalConfiguration with the defaults and loads it, and sets a
// damaged registry hive of the user's settings (window places, lists) aside.
void InitConfiguration();
// The registry hive's damage InitConfiguration found, once (to be told).
std::optional<TRegHiveDamage> TakeSettingsHiveDamage();
// Saves GlobalConfiguration and frees it (nothing when it is freed already).
// A save that fails is told to Report, naming the file and the cause; without
// one on the standard error, for when the program's windows are gone.
void DoneConfiguration(const std::function<void(const String&)>& report = {});
