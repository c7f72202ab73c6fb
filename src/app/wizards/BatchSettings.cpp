#include "app/wizards/BatchSettings.h"

#include "app/shared/SameFile.h"
#include "engine/AVProfile.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/StringList.h"

namespace {

bool ListsFile(const TStrings& list, const String& file) {
    for (int i = 0; i < list.Count(); ++i)
        if (SameFile(list.Strings(i), file)) return true;
    return false;
}

} // namespace

int AddBatchFiles(TStrings& list, const TStrings& files) {
    int appended = 0;
    for (int i = 0; i < files.Count(); ++i)
        if (!ListsFile(list, files.Strings(i))) {
            list.Add(files.Strings(i));
            ++appended;
        }
    return appended;
}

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
    settings->SetTargetFile(profile.GetExtension());
    settings->SetProfile(profile.Description());
    settings->SetCategoryId(categoryId);
    settings->SetConvertOptions(options);
    return settings;
}
