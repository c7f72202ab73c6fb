#include "app/program/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/program/AppConfiguration.h"
#include "app/shared/MessageBoxes.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

std::optional<String> OutputFolderFault(const String& path) {
    if (Trim(path).IsEmpty()) return String(u"没有填写文件夹");
    if (!path.starts_with(PathDelim)) return String(u"不是以“/”开头的绝对路径");
    const String folder = ExcludeTrailingPathDelimiter(path);
    const String root(1, PathDelim);
    // Up from the folder to the first part that exists: the folder itself, or
    // a folder the missing ones below it can be made in.
    for (String part = folder;; part = ExtractFileDir(part)) {
        struct stat status {};
        if (::stat(part.ToUtf8().c_str(), &status) != 0) {
            // Missing, or below a file: the part above tells which.
            if ((errno == ENOENT || errno == ENOTDIR) && part != root) continue;
            return u"无法访问“" + part + u"”：" + SysErrorMessage(errno);
        }
        if (!S_ISDIR(status.st_mode)) return u"“" + part + u"”是文件，不是文件夹";
        if (part == folder) return std::nullopt;
        // As the user's making of the folder would be checked: by the effective rights.
        if (::faccessat(AT_FDCWD, part.ToUtf8().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return u"无法在“" + part + u"”中新建文件夹：" + SysErrorMessage(errno);
        return std::nullopt;
    }
}

String OutputFolderRefusal(const String& path, const String& fault) {
    return u"输出路径“" + path + u"”不能使用：" + fault + u"。";
}

String OutputFolderInUse(const TAVConfiguration& settings) {
    const String& stored = settings.OutputFolder();
    const std::optional<String> fault = OutputFolderFault(stored);
    if (!fault) return stored;
    const String fallback = DefaultOutputFolder();
    ShowError(OutputFolderRefusal(stored, *fault) + u"\n转换后的文件将保存到默认的输出路径：" + fallback);
    return fallback;
}
