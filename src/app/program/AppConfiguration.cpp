#include "app/program/AppConfiguration.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "app/program/ProcessPriority.h"
#include "app/shared/MessageBoxes.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "support/xml/XmlDom.h"
#include "support/xml/XmlDomPersistent.h"
#include "support/xml/XmlTextStream.h"

// Every value is written, defaults too (no declared defaults): the file shows
// the whole of the settings.
RTL_PUBLISHED(TPerformanceOptions, c) {
    c.Property("ThreadCount", &TPerformanceOptions::ThreadCount, &TPerformanceOptions::SetThreadCount);
    c.Property("ThreadPrority", &TPerformanceOptions::ThreadPrority, &TPerformanceOptions::SetThreadPrority);
}

RTL_PUBLISHED(TAVConfiguration, c) {
    using T = TAVConfiguration;
    c.Property("PerformanceOptions", &T::PerformanceOptions, &T::SetPerformanceOptions);
    c.Property("ShutdownWhenDone", &T::ShutdownWhenDone, &T::SetShutdownWhenDone);
    c.Property("OutputFolder", &T::OutputFolder, &T::SetOutputFolder);
    c.Property("ShowAlert", &T::ShowAlert, &T::SetShowAlert);
    c.Property("FirstRun", &T::FirstRun, &T::SetFirstRun);
}

namespace {

const String kConfigRootElement = u"data";

// Every setting written out takes under a kilobyte; a file far past that is
// not one the program wrote, and reading it whole could take minutes and
// gigabytes.
constexpr int64_t kMaxConfigFileSize = 4 << 20;

std::unique_ptr<TAVConfiguration>& GlobalConfigurationObject() {
    static std::unique_ptr<TAVConfiguration> configuration;
    return configuration;
}

std::optional<TRegHiveDamage>& UntoldHiveDamage() {
    static std::optional<TRegHiveDamage> damage;
    return damage;
}

} // namespace

void TPerformanceOptions::Assign(TPersistent* source) {
    if (auto* options = dynamic_cast<TPerformanceOptions*>(source)) {
        threadCount_ = options->threadCount_;
        threadPrority_ = options->threadPrority_;
        return;
    }
    TPersistent::Assign(source);
}

void TPerformanceOptions::ReplaceOutOfRange() {
    if (threadCount_ < 0 || threadCount_ > kMaxThreadCount) threadCount_ = 0;
    if (!IsPriorityIndex(threadPrority_)) threadPrority_ = kDefaultThreadPrority;
}

TAVConfiguration::TAVConfiguration() : performanceOptions_(std::make_unique<TPerformanceOptions>()) { Reset(); }

TAVConfiguration::~TAVConfiguration() = default;

void TAVConfiguration::Reset() {
    performanceOptions_->SetThreadCount(0);
    performanceOptions_->SetThreadPrority(TPerformanceOptions::kDefaultThreadPrority);
    shutdownWhenDone_ = false;
    outputFolder_ = DefaultOutputFolder();
    showAlert_ = true;
    firstRun_ = true;
}

void TAVConfiguration::LoadConfiguration() {
    // What the file does not hold reads as its default.
    Reset();
    loadError_.reset();
    fileDamaged_ = false;
    // Not written here: a first start shows its window without waiting for the disk.
    if (!FileExists(ConfigFileName()) && !DirectoryExists(ConfigFileName())) return;
    try {
        ReadFile();
    } catch (const Exception& error) {
        Reset();
        loadError_ = error.Message();
        fileDamaged_ = true;
    }
}

// The persistence reads nothing from a document of another root; that is a
// damaged file too, as is one too large to be settings.
void TAVConfiguration::ReadFile() {
    const String fileName = ConfigFileName();
    if (DirectoryExists(fileName))
        throw EXmlDomPersistent(u"\"" + fileName + u"\" is a folder, not a settings file.");
    if (const int64_t size = FileSize(fileName); size > kMaxConfigFileSize)
        throw EXmlDomPersistent(Format(u"File \"%s\" is too large to hold settings (%d bytes, at most %d).",
                                       {fileName, size, kMaxConfigFileSize}));
    const TIntfPtr<IXMLDocument> document = NewXMLDocument();
    if (document->LoadFile(fileName)) {
        const TIntfPtr<IXMLElement> root = document->DocumentElement();
        if (!root || root->NodeName() != kConfigRootElement)
            throw EXmlDomPersistent(u"File \"" + fileName + u"\" holds no settings (its root element is not \"" +
                                    kConfigRootElement + u"\").");
    }
    TXmlDomReader::LoadFromFile(this, fileName);
    performanceOptions_->ReplaceOutOfRange();
    // The persistence reads a missing text as empty; any other text is read as
    // it is, and checked where it is used (OutputFolderInUse).
    if (outputFolder_.IsEmpty()) outputFolder_ = DefaultOutputFolder();
}

void TAVConfiguration::SaveConfiguration() {
    const String fileName = ConfigFileName();
    ForceDirectories(ExtractFileDir(fileName));
    // Moved, not copied: the new file takes the mode a new file takes, not the damaged one's (an unreadable
    // file's mode would make it unreadable again).
    if (fileDamaged_) {
        if (!MoveDamagedFile(fileName))
            throw EFCreateError(u"Cannot keep a copy of \"" + fileName + u"\". " + SysErrorMessage(errno));
        fileDamaged_ = false;
    }
    ApplyPriority(performanceOptions_->ThreadPrority());
    TXmlDomWriter::SaveToFile(this, fileName, pfNode, xofIndent);
}

String ConfigFolder() { return u"Config/"; }

String ConfigFileName() { return ConfigFolder() + u"Config.Xml"; }

TAVConfiguration* GlobalConfiguration() { return GlobalConfigurationObject().get(); }

void InitConfiguration() {
    GlobalConfigurationObject() = std::make_unique<TAVConfiguration>();
    GlobalConfigurationObject()->LoadConfiguration();
    UntoldHiveDamage() = RegSetDamagedHiveAside(HKEY_CURRENT_USER);
}

std::optional<TRegHiveDamage> TakeSettingsHiveDamage() { return std::exchange(UntoldHiveDamage(), std::nullopt); }

void DoneConfiguration(const std::function<void(const String&)>& report) {
    const std::unique_ptr<TAVConfiguration> settings = std::move(GlobalConfigurationObject());
    if (!settings) return;
    try {
        settings->SaveConfiguration();
    } catch (const std::exception& error) {
        // Also while the units finish: nothing may leave here.
        const String text = u"设置无法保存：" + ExpandFileName(ConfigFileName()) + u"\n" + ErrorText(error);
        if (report) report(text);
        else std::fputs((text + u"\n").ToUtf8().c_str(), stderr);
    }
}
