/*
 * Answers the stored output folder unless OutputFolderFault objects; then it shows an error box
 * and answers the default, leaving the setting unchanged.
 */
#include "app/program/OutputFolder.h"

#include "app/program/AppConfiguration.h"
#include "app/shared/MessageBoxes.h"
#include "platform/rtl/DataFolder.h"

String OutputFolderInUse(const TAVConfiguration& settings) {
    const String& stored = settings.OutputFolder();
    const std::optional<String> fault = OutputFolderFault(stored);
    if (!fault) return stored;
    const String fallback = DefaultOutputFolder();
    ShowError(OutputFolderRefusal(stored, *fault) + u"\n转换后的文件将保存到默认的输出路径：" + fallback);
    return fallback;
}
