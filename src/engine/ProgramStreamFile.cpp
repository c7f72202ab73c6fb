/*
 * Passes a file's bytes through to the reader while showing each piece to the watch; the read that
 * reveals encryption stores the fault and reports the end of the data, as do the reads after it.
 */
#include "engine/ProgramStreamFile.h"

#include <filesystem>
#include <fstream>

#include "engine/InputFaults.h"

std::shared_ptr<TProgramStreamFile> TProgramStreamFile::Open(const String& path) {
    const std::string name = path.ToUtf8();
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) return nullptr;
    std::ifstream file(name, std::ios::binary);
    char start[4] = {};
    // The cast matters where char is signed: 0xBA would read as -70 and never match.
    if (!file.read(start, sizeof start) || start[0] != 0 || start[1] != 0 || start[2] != 1 || uint8_t(start[3]) != 0xBA)
        return nullptr;
    try {
        return std::make_shared<TProgramStreamFile>(path);
    } catch (const Exception&) {
        return nullptr;
    }
}

TProgramStreamFile::TProgramStreamFile(const String& path) : file_(path, fmOpenRead | fmShareDenyNone) {}

int64_t TProgramStreamFile::Read(void* buffer, int64_t count) {
    if (watch_.Encrypted()) return 0;
    // Taken before the read moves it, since the watch needs the offset of the piece's first byte.
    const int64_t at = file_.Position();
    const int64_t n = file_.Read(buffer, count);
    // At the file's end no further pack start closes the last pack, so End judges it.
    const bool encrypted = n > 0 ? watch_.Note(static_cast<const uint8_t*>(buffer), size_t(n), at) : watch_.End();
    if (!encrypted) return n;
    const std::lock_guard lock(faultMutex_);
    fault_ = InputFaultMessage(TInputFault::Encrypted, file_.FileName());
    return 0;
}

String TProgramStreamFile::ReadFault() const {
    const std::lock_guard lock(faultMutex_);
    return fault_;
}
