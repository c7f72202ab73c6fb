/*
 * Works out which files on disk belong to an output name, which may be one file or a numbered
 * picture sequence written with a %d pattern. FramePatternOf decides which it is, and the size,
 * stamp and existence checks then look at either the single file or the matches in the pattern's
 * folder. A completed output can carry a mark in an extended attribute, stored with the file's
 * size and time so that a later change makes it void.
 */
#include "engine/OutputNames.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Utf8Lossless.h"

namespace {

bool IsDigits(std::u16string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The files of the sequence in the pattern's folder, found by their names.
void AddFrameFiles(const TFramePattern& pattern, std::vector<String>& files) {
    const String folder = ExtractFilePath(pattern.head);
    const String head = ExtractFileName(pattern.head);
    std::error_code error;
    CountFileLookup();
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path((folder.IsEmpty() ? String(u".") : folder).ToUtf8()), error)) {
        const String name(entry.path().filename().string());
        // The name must be longer than head and tail together, so the two cannot overlap and a
        // number is left between them.
        if (name.size() <= head.size() + pattern.tail.size() || !name.starts_with(head) || !name.ends_with(pattern.tail))
            continue;
        const std::u16string_view number =
            std::u16string_view(name).substr(head.size(), name.size() - head.size() - pattern.tail.size());
        // The width is a minimum: for shot%03d.png, shot007.png and shot1000.png belong to the
        // sequence and shot7.png does not.
        if (IsDigits(number) && number.size() >= size_t(std::max(pattern.width, 1)))
            files.push_back(folder + name);
    }
}

std::optional<TOutputStamp> FileStampOf(const String& file) {
    struct stat st;
    CountFileLookup();
    // A symbolic link is stamped itself, not the file it points to.
    if (lstat(file.ToUtf8().c_str(), &st) != 0) return std::nullopt;
    return TOutputStamp{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The attribute a completed output's mark is kept in: "<mark>\n<size>\n<time>".
constexpr char kOutputMarkAttribute[] = "user.ostrel-converter.output";
// Longer values are no mark of ours.
constexpr size_t kMaxMarkBytes = 8192;

// With an empty mark this is just the ending that OutputMarkOf compares with.
std::string MarkValue(const String& mark, const TOutputStamp& stamp) {
    return mark.ToUtf8() + "\n" + std::to_string(stamp.size) + "\n" + std::to_string(stamp.time);
}

} // namespace

// Replaces an earlier mark. Setting an attribute changes neither size nor modification time, so
// the stamp stays true.
bool MarkOutput(const String& file, const String& mark, const TOutputStamp& stamp) {
    const std::string value = MarkValue(mark, stamp);
    return value.size() <= kMaxMarkBytes &&
           lsetxattr(file.ToUtf8().c_str(), kOutputMarkAttribute, value.data(), value.size(), 0) == 0;
}

std::optional<String> OutputMarkOf(const String& file) {
    // On the stack: a start asks this of every unfinished row, most of them unmarked.
    std::array<char, kMaxMarkBytes> read;
    // A missing attribute and a value longer than the buffer both give -1, thus no mark.
    const ssize_t length = lgetxattr(file.ToUtf8().c_str(), kOutputMarkAttribute, read.data(), read.size());
    if (length <= 0) return std::nullopt;
    const std::string_view value(read.data(), size_t(length));
    const std::optional<TOutputStamp> stamp = FileStampOf(file);
    // Searched from the end, as the mark may hold line breaks itself: in "a\nb\n10\n20" the stamp
    // starts at index 3 and the mark is "a\nb".
    const size_t stampStart = value.rfind('\n', value.rfind('\n') - 1);
    if (!stamp || stampStart == std::string_view::npos || value.substr(stampStart) != MarkValue(String(), *stamp))
        return std::nullopt;
    return FromUtf8Lossless(value.substr(0, stampStart));
}

// In the same folder and hidden: /v/a.mp4 gives /v/.a.mp4.part.
String PartialOutputName(const String& output) {
    return ExtractFilePath(output) + u"." + ExtractFileName(output) + u".part";
}

// Splits the file name around its one number: a%%b%03d.png gives the head a%b, the width 3 and the
// tail .png. A name with no number, a second one or any other use of % is no pattern. Percent
// signs in the folder are left alone.
std::optional<TFramePattern> FramePatternOf(const String& output) {
    const String name = ExtractFileName(output);
    std::optional<TFramePattern> found;
    String literal;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != u'%') {
            literal += name[i];
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == u'%') {
            literal += u'%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < name.size() && name[end] >= u'0' && name[end] <= u'9') ++end;
        if (end >= name.size() || name[end] != u'd' || found) return std::nullopt;
        const int width = end > i + 1 ? StrToInt(name.substr(i + 1, end - i - 1)) : 0;
        found = TFramePattern{ExtractFilePath(output) + literal, String(), width};
        literal.clear();
        i = end;
    }
    if (found) found->tail = literal;
    return found;
}

String FrameFileName(const TFramePattern& pattern, int64_t number) {
    const String digits = IntToStr(number);
    // With width 3, 7 becomes 007 and 1000 stays whole.
    const size_t zeros = digits.size() < size_t(pattern.width) ? pattern.width - digits.size() : 0;
    return pattern.head + String(zeros, u'0') + digits + pattern.tail;
}

std::vector<String> ExistingOutputFiles(const String& output) {
    std::vector<String> files;
    for (const String& name : {output, PartialOutputName(output)})
        if (FileExists(name)) files.push_back(name);
    if (const std::optional<TFramePattern> pattern = FramePatternOf(output)) AddFrameFiles(*pattern, files);
    return files;
}

int64_t OutputFilesSize(const String& output) {
    std::vector<String> files;
    if (const std::optional<TFramePattern> pattern = FramePatternOf(output)) AddFrameFiles(*pattern, files);
    else files.push_back(output);
    int64_t bytes = 0;
    for (const String& file : files) {
        std::error_code error;
        CountFileLookup();
        const uintmax_t size = std::filesystem::file_size(std::filesystem::path(file.ToUtf8()), error);
        // A file that is missing or cannot be asked counts as 0 bytes.
        if (!error) bytes += int64_t(size);
    }
    return bytes;
}

// A sequence gets one stamp, the sum of the sizes and the newest time: 100 bytes at time 5 and 200
// at time 9 give 300 and 9. No pictures give no stamp.
std::optional<TOutputStamp> OutputStampOf(const String& output) {
    const std::optional<TFramePattern> pattern = FramePatternOf(output);
    if (!pattern) return FileStampOf(output);
    std::vector<String> files;
    AddFrameFiles(*pattern, files);
    std::optional<TOutputStamp> stamp;
    for (const String& file : files)
        if (const std::optional<TOutputStamp> picture = FileStampOf(file)) {
            if (!stamp) stamp.emplace();
            stamp->size += picture->size;
            stamp->time = std::max(stamp->time, picture->time);
        }
    return stamp;
}

bool OutputNameHeld(const String& output) {
    if (FramePatternOf(output)) return OutputStampOf(output).has_value();
    struct stat st;
    CountFileLookup();
    // A link holds the name even when its target is gone; a folder, pipe or device does not.
    return lstat(output.ToUtf8().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}
