#pragma once
// The record of one conversion task: its source, its target, the chosen
// profile and category, the option set, and what the conversion learned.

#include <cstdint>
#include <memory>

#include "engine/ConvertOptions.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypeInfo.h"

enum class TAVTaskStatus { stRunning, stPaused, stError, stFinished, stWaiting, stStopped };
using enum TAVTaskStatus;
RTL_ENUM(TAVTaskStatus, stRunning, stPaused, stError, stFinished, stWaiting, stStopped);

// The task's last run as its row records it. lrNone: none under way, and the
// last one (if any) neither stopped nor complete, as in rows stored before it
// was kept. lrRunning: under way; a row left so that no program runs was cut
// off. lrCommitted: complete, its output committed with the written stamp,
// not yet filed as finished. lrWaiting: started and waiting for its slot; a
// row left so began no run, and waits again.
enum class TAVLastRun { lrNone, lrRunning, lrStopped, lrCommitted, lrWaiting };
using enum TAVLastRun;
RTL_ENUM(TAVLastRun, lrNone, lrRunning, lrStopped, lrCommitted, lrWaiting);

enum class TAVSourceType { stFile, stDvd };
using enum TAVSourceType;
RTL_ENUM(TAVSourceType, stFile, stDvd);

class TConversionSettings : public TPersistent {
    RTL_CLASS(TConversionSettings, TPersistent);

public:
    void Assign(TPersistent* source) override;

    // File paths, or one "stream:<id>" line; the conversion reads line 0.
    TStrings* SourceFiles() const { return sourceFiles_.get(); }
    void SetSourceFiles(TStrings* value) { sourceFiles_->Assign(value); }
    TAVSourceType SourceType() const { return sourceType_; }
    void SetSourceType(TAVSourceType value) { sourceType_ = value; }
    const String& DvdDriver() const { return dvdDriver_; }
    void SetDvdDriver(const String& value) { dvdDriver_ = value; }
    int DvdTitle() const { return dvdTitle_; }
    void SetDvdTitle(int value) { dvdTitle_ = value; }
    int DvdChapter() const { return dvdChapter_; }
    void SetDvdChapter(int value) { dvdChapter_ = value; }
    int DvdThrough() const { return dvdThrough_; }
    void SetDvdThrough(int value) { dvdThrough_ = value; }
    int DvdAngle() const { return dvdAngle_; }
    void SetDvdAngle(int value) { dvdAngle_ = value; }
    const String& DvdVolume() const { return dvdVolume_; }
    void SetDvdVolume(const String& value) { dvdVolume_ = value; }
    // Stored trimmed.
    const String& TargetFolder() const { return targetFolder_; }
    void SetTargetFolder(const String& value);
    // The output path, or the target extension while TargetFolder is set. Stored trimmed.
    const String& TargetFile() const { return targetFile_; }
    void SetTargetFile(const String& value);
    // Description of the chosen profile.
    const String& Profile() const { return profile_; }
    void SetProfile(const String& value) { profile_ = value; }
    int CategoryId() const { return categoryId_; }
    void SetCategoryId(int value) { categoryId_ = value; }
    TAVConvertOptions* ConvertOptions() const { return convertOptions_.get(); }
    void SetConvertOptions(TAVConvertOptions* value) { convertOptions_->Assign(value); }
    // Seconds.
    double Duration() const { return duration_; }
    void SetDuration(double value) { duration_ = value; }
    // Bytes.
    int64_t SourceFileSize() const { return sourceFileSize_; }
    void SetSourceFileSize(int64_t value) { sourceFileSize_ = value; }
    // The target's stamp (OutputNames.h) as the task's last run that wrote it
    // left it: a file of the target's name with another stamp is not the
    // task's. 0 while no run wrote it, as in rows stored before it was kept.
    int64_t WrittenSize() const { return writtenSize_; }
    void SetWrittenSize(int64_t value) { writtenSize_ = value; }
    int64_t WrittenTime() const { return writtenTime_; }
    void SetWrittenTime(int64_t value) { writtenTime_ = value; }
    TAVLastRun LastRun() const { return lastRun_; }
    void SetLastRun(TAVLastRun value) { lastRun_ = value; }
    // Where a stopped run stopped: its progress and the seconds it converted.
    int StoppedPercent() const { return stoppedPercent_; }
    void SetStoppedPercent(int value) { stoppedPercent_ = value; }
    int64_t StoppedSeconds() const { return stoppedSeconds_; }
    void SetStoppedSeconds(int64_t value) { stoppedSeconds_ = value; }

private:
    std::unique_ptr<TStringList> sourceFiles_ = std::make_unique<TStringList>();
    TAVSourceType sourceType_ = stFile;
    String dvdDriver_;
    int dvdTitle_ = 0;
    int dvdChapter_ = 0;
    int dvdThrough_ = 0;
    int dvdAngle_ = 0;
    String dvdVolume_;
    String targetFolder_;
    String targetFile_;
    String profile_;
    int categoryId_ = 0;
    std::unique_ptr<TAVConvertOptions> convertOptions_ = std::make_unique<TAVConvertOptions>();
    double duration_ = 0;
    int64_t sourceFileSize_ = 0;
    int64_t writtenSize_ = 0;
    int64_t writtenTime_ = 0;
    TAVLastRun lastRun_ = lrNone;
    int stoppedPercent_ = 0;
    int64_t stoppedSeconds_ = 0;
};
