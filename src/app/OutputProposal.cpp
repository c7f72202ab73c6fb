/*
 * Composes names as text alone, without checking the disk; OutputInFolder discards whatever folder
 * the output had.
 */
#include "app/OutputProposal.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

String DvdOutputName(const String& label, int title) { return Format("%s_%d", {label, title}); }

String OutputInFolder(const String& folder, const String& output) {
    return IncludeTrailingPathDelimiter(folder) + ExtractFileName(output);
}
