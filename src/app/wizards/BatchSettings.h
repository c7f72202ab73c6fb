#pragma once
// What the batch wizard makes of its choices, apart from its form: the file
// list without repeats (a file chosen again under another name is told of), when the batch can finish and the one settings object it returns (the main
// window makes a task per file, each naming its output after its own file).

#include <memory>
#include <vector>

#include "platform/rtl/String.h"

class TAVConvertOptions;
class TAVProfile;
class TConversionSettings;
class TStrings;

// A chosen file left out of the list because the list holds it under
// another name (a hard link, a symbolic link or another spelling of its path).
struct TFileListedAs {
    String chosen;
    String listed;
};

// Appends each of Files to List unless List holds that file already under any
// name (SameFile): two tasks would write one output at once. The files left
// out that were chosen under another name than the one listed.
std::vector<TFileListedAs> AddBatchFiles(TStrings& list, const TStrings& files);
// What the wizard tells of Files left out (the first few named, then how many more).
String ListedAsNotice(const std::vector<TFileListedAs>& files);

// A file, a folder that is not blank and a profile.
bool CanFinishBatch(int fileCount, const String& folder, const TAVProfile* profile);

// Every file in list order; Folder as the target folder and the
// profile's extension as the target file; the profile's description; the
// category; a copy of Options (the whole of every file: no marks).
std::unique_ptr<TConversionSettings> BuildBatchSettings(const TStrings& files, const String& folder,
                                                        const TAVProfile& profile, int categoryId,
                                                        TAVConvertOptions* options);
