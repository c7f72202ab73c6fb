/*
 * Builds candidate output paths and tests whether they are taken. FreeOutputName puts each
 * candidate to TakenOutputReason with ownFiles left false, so files already on disk count against
 * it.
 */
#include "app/wizards/OutputProposal.h"

#include "engine/OutputNames.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

String DvdOutputName(const String& label, int title) { return Format("%s_%d", {label, title}); }

String OutputInFolder(const String& folder, const String& output) {
    return IncludeTrailingPathDelimiter(folder) + ExtractFileName(output);
}

bool NamesFolder(const String& output) {
    return !output.IsEmpty() && (ExtractFileName(output).IsEmpty() || DirectoryExists(output));
}

String OutputBase(const String& output, const String& suffix) {
    // Case is ignored, and the strict size test keeps a name that is only the suffix from becoming
    // empty: with "_x.mp4", "a_X.MP4" gives "a".
    if (!suffix.IsEmpty() && output.size() > suffix.size() && SameText(output.substr(output.size() - suffix.size()), suffix))
        return output.substr(0, output.size() - suffix.size());
    return ChangeFileExt(output, String());
}

String TakenOutputReason(const String& output, const TOtherTarget& otherTarget, bool ownFiles) {
    if (!ownFiles && !ExistingOutputFiles(output).empty()) return Format("输出文件已存在：%s", {output});
    if (otherTarget(output)) return Format("输出文件属于另一个任务：%s", {output});
    return String();
}

String FreeOutputName(const String& base, const String& suffix, const TOtherTarget& otherTarget) {
    String output = base + suffix;
    // Counting has no upper limit; with "a.mp4" and "a_1.mp4" taken, the result is "a_2.mp4".
    for (int n = 1; !TakenOutputReason(output, otherTarget).IsEmpty(); ++n) output = Format("%s_%d%s", {base, n, suffix});
    return output;
}
