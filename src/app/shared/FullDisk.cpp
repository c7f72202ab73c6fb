#include "app/shared/FullDisk.h"

#include <cstdint>
#include <filesystem>

#include "platform/rtl/Format.h"

String FullDiskWords(const String& folder) {
    // Enough for the task database's journal and shared index, and for a registry hive.
    constexpr std::uintmax_t kRoomToWrite = 1 << 20;
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder.ToUtf8(), error);
    if (error || space.available >= kRoomToWrite) return {};
    return Format(u"它所在的磁盘已满（只剩 %d KB）。", {static_cast<int>(space.available / 1024)});
}
