/*
 * Makes a task record reachable by property name and copyable. The published list ties each name
 * to a getter and a setter, so code that works by name passes through the same setters as a direct
 * call, trimming included. Assign uses them too, and fills the list and the option set the target
 * already owns. A static initialiser hands the class to the unit registry.
 */
#include "engine/ConversionSettings.h"

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/UnitRegistry.h"

RTL_PUBLISHED(TConversionSettings, c) {
    using T = TConversionSettings;
    c.Property("SourceFiles", &T::SourceFiles, &T::SetSourceFiles);
    c.Property("SourceType", &T::SourceType, &T::SetSourceType);
    c.Property("DvdDriver", &T::DvdDriver, &T::SetDvdDriver);
    c.Property("DvdTitle", &T::DvdTitle, &T::SetDvdTitle);
    c.Property("DvdChapter", &T::DvdChapter, &T::SetDvdChapter);
    c.Property("DvdThrough", &T::DvdThrough, &T::SetDvdThrough);
    c.Property("DvdAngle", &T::DvdAngle, &T::SetDvdAngle);
    c.Property("DvdVolume", &T::DvdVolume, &T::SetDvdVolume);
    c.Property("TargetFolder", &T::TargetFolder, &T::SetTargetFolder);
    c.Property("TargetFile", &T::TargetFile, &T::SetTargetFile);
    c.Property("Profile", &T::Profile, &T::SetProfile);
    c.Property("CategoryId", &T::CategoryId, &T::SetCategoryId);
    c.Property("ConvertOptions", &T::ConvertOptions, &T::SetConvertOptions);
    c.Property("Duration", &T::Duration, &T::SetDuration);
    c.Property("SourceFileSize", &T::SourceFileSize, &T::SetSourceFileSize);
    c.Property("WrittenSize", &T::WrittenSize, &T::SetWrittenSize);
    c.Property("WrittenTime", &T::WrittenTime, &T::SetWrittenTime);
    // This default and the one of StoppedPercent equal the initial values of their fields, so a
    // record that lacks them still reads as lrNone and 0 percent.
    c.Property("LastRun", &T::LastRun, &T::SetLastRun).Default(lrNone);
    c.Property("StoppedPercent", &T::StoppedPercent, &T::SetStoppedPercent).Default(0);
    c.Property("StoppedSeconds", &T::StoppedSeconds, &T::SetStoppedSeconds);
}

void TConversionSettings::SetTargetFolder(const String& value) { targetFolder_ = Trim(value); }

void TConversionSettings::SetTargetFile(const String& value) { targetFile_ = Trim(value); }

void TConversionSettings::Assign(TPersistent* source) {
    // The cast gives null for a null source as well as for another type. The base class decides on
    // both, before anything has been copied.
    auto* other = dynamic_cast<TConversionSettings*>(source);
    if (!other) return TPersistent::Assign(source);
    SetSourceFiles(other->SourceFiles());
    SetSourceType(other->SourceType());
    SetDvdDriver(other->DvdDriver());
    SetDvdTitle(other->DvdTitle());
    SetDvdChapter(other->DvdChapter());
    SetDvdThrough(other->DvdThrough());
    SetDvdAngle(other->DvdAngle());
    SetDvdVolume(other->DvdVolume());
    SetTargetFolder(other->TargetFolder());
    SetTargetFile(other->TargetFile());
    SetProfile(other->Profile());
    SetCategoryId(other->CategoryId());
    // Not a full copy: the target's LimitFileSize stays, and so does its audio sample format when
    // the source has sfAuto.
    SetConvertOptions(other->ConvertOptions());
    SetDuration(other->Duration());
    SetSourceFileSize(other->SourceFileSize());
    SetWrittenSize(other->WrittenSize());
    SetWrittenTime(other->WrittenTime());
    SetLastRun(other->LastRun());
    SetStoppedPercent(other->StoppedPercent());
    SetStoppedSeconds(other->StoppedSeconds());
}

namespace {
// The comma expression makes a value of the call, so it runs while the constant is initialised.
// C++ fixes no order between the initialisers of different source files, which is why the unit
// this one builds on is named.
const bool conversionSettingsRegistered = (RegisterUnit(
                                 "ConversionSettings",
                                 [] { RegisterClass(TConversionSettings::StaticClass()); },
                                 [] { UnRegisterClass(TConversionSettings::StaticClass()); }, {"ConvertOptions"}),
                             true);
} // namespace
