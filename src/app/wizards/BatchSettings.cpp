/*
 * Builds the batch wizard's file list and turns it into conversion settings. Files are told apart
 * by SameFileKey, not by name, and those left out under another name come back as pairs for
 * ListedAsNotice to word.
 */
#include "app/wizards/BatchSettings.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "app/shared/SameFile.h"
#include "engine/AVProfile.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

namespace {

// Files named in the notice; the rest are counted.
constexpr size_t kNamedInNotice = 10;

} // namespace

std::vector<TFileListedAs> AddBatchFiles(TStrings& list, const TStrings& files) {
    std::unordered_map<std::string, int> listed;
    // emplace keeps the first index for a key, so a duplicate is reported against the earliest
    // row.
    for (int i = 0; i < list.Count(); ++i) listed.emplace(SameFileKey(list.Strings(i)), i);
    std::vector<TFileListedAs> leftOut;
    list.BeginUpdate();
    for (int i = 0; i < files.Count(); ++i) {
        const String& file = files.Strings(i);
        // The count before adding is the new file's index, which relies on Add appending: with 3
        // rows listed, a new key maps to 3.
        const auto [found, added] = listed.emplace(SameFileKey(file), list.Count());
        // A repeat of the very same name is dropped without notice.
        if (added) list.Add(file);
        else if (const String& as = list.Strings(found->second); as != file) leftOut.push_back({file, as});
    }
    list.EndUpdate();
    return leftOut;
}

String ListedAsNotice(const std::vector<TFileListedAs>& files) {
    String text = u"以下文件与列表中的文件是同一个文件（硬链接、链接或同一路径的另一写法），只列出一次：";
    for (size_t i = 0; i < std::min(files.size(), kNamedInNotice); ++i)
        text += u"\n" + files[i].chosen + u"\n    即 " + files[i].listed;
    // Of 12 files, 10 are named and 2 counted.
    if (files.size() > kNamedInNotice) text += Format("\n另有 %d 个。", {static_cast<int>(files.size() - kNamedInNotice)});
    return text;
}

// BuildBatchSettings takes the profile by reference, so a null one has to be turned away before
// it.
bool CanFinishBatch(int fileCount, const String& folder, const TAVProfile* profile) {
    return fileCount > 0 && !Trim(folder).IsEmpty() && profile;
}

std::unique_ptr<TConversionSettings> BuildBatchSettings(const TStrings& files, const String& folder,
                                                        const TAVProfile& profile, int categoryId,
                                                        TAVConvertOptions* options) {
    auto settings = std::make_unique<TConversionSettings>();
    for (int i = 0; i < files.Count(); ++i) settings->SourceFiles()->Add(files.Strings(i));
    settings->SetSourceType(TAVSourceType::stFile);
    settings->SetTargetFolder(folder);
    // Just the profile's extension: a batch file's output name is chosen at the task's first start
    // (TAVTask::ChooseOutput).
    settings->SetTargetFile(profile.GetExtension());
    settings->SetProfile(profile.Description());
    settings->SetCategoryId(categoryId);
    settings->SetConvertOptions(options);
    return settings;
}
