/*
 * Writes the built-in help page to the data folder and opens it through a file address.
 * OpenHomePage writes the page afresh each time and only then hands the address to the desktop, so
 * the page shown matches the running program.
 */
#include "app/mainwindow/HomePage.h"

#include <string>
#include <string_view>

#include "app/shared/DesktopHelpers.h"
#include "app/shared/MessageBoxes.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DataFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"

namespace {

// The result is a view of the resource's own bytes, not a copy. Its length comes from the two
// pointers, so no terminating zero is needed.
std::string_view ResourceText(const char16_t* name, const char16_t* kind) {
    const TResourceEntry* entry = FindResource(name, kind);
    if (!entry) throw EResNotFound(Format(u"Resource %s not found", {String(name)}));
    return {reinterpret_cast<const char*>(entry->Begin), size_t(entry->End - entry->Begin)};
}

// The slash is let through as well, so that the path's separators survive the encoding.
bool UnreservedInUri(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

} // namespace

String HomePagePath() { return IncludeTrailingPathDelimiter(DataFolder()) + u"Help/index.html"; }

void WriteHomePage() {
    const String path = HomePagePath();
    ForceDirectories(ExtractFileDir(path));
    // A browser showing the page meanwhile reads the old page or the new one.
    WriteFileAtomically(path, ResourceText(u"HOMEPAGE", u"HTML"));
}

String HomePageAddress() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    // Encoding works on UTF-8 bytes, so one character may give several escapes. A space, 0x20,
    // becomes %20, and the byte 0xE4 becomes %E4. The unsigned type keeps c >> 4 between 0 and 15,
    // as the table index requires.
    for (const unsigned char c : HomePagePath().ToUtf8()) {
        if (UnreservedInUri(c)) {
            address += char(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0xF];
        }
    }
    return String::FromUtf8(address);
}

void OpenHomePage() {
    try {
        WriteHomePage();
    } catch (const std::exception& error) {
        ShowError(Format(u"无法写出主页 %s：\n%s", {HomePagePath(), String::FromUtf8(error.what())}));
        return;
    }
    ShellOpen(HomePageAddress());
}
