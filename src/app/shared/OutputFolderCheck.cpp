#include "app/shared/OutputFolderCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/shared/MessageBoxes.h"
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
        // As the user's writing would be checked: by the effective rights.
        if (::faccessat(AT_FDCWD, part.ToUtf8().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return u"无法在“" + part + (part == folder ? u"”中新建文件：" : u"”中新建文件夹：") + SysErrorMessage(errno);
        return std::nullopt;
    }
}

String OutputFolderRefusal(const String& path, const String& fault) {
    return u"输出路径“" + path + u"”不能使用：" + fault + u"。";
}

bool OutputFolderRefused(const String& folder) {
    const std::optional<String> fault = OutputFolderFault(folder);
    if (fault) ShowError(OutputFolderRefusal(folder, *fault));
    return fault.has_value();
}
