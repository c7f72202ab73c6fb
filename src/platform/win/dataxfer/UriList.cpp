/*
 * Turns a URI list into local paths in the order of its lines. LocalFilesFromUriList cuts and
 * trims the lines, LocalPath tests scheme and host, and PercentDecode restores the raw bytes
 * before they become a String. A line that fails a step yields nothing and the next one is still
 * read.
 */
#include "platform/win/dataxfer/UriList.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "platform/rtl/Utf8Lossless.h"

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds ASCII letters only, so the result does not depend on the locale.
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Nothing for a malformed escape or a decoded NUL.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: in "a%4" i is 1 and 3 >= 3 rejects it, while
            // "a%41" has size 4 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For "%2F" the digits are 2 and 15, giving 47, a slash.
            c = char(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so it catches "%00" as well as a NUL in the text itself.
        if (c == '\0') return std::nullopt;
        bytes.push_back(c);
    }
    return bytes;
}

// The local path of one URI, or nothing.
std::optional<String> LocalPath(std::string_view uri, std::string_view hostName) {
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !EqualsIgnoringCase(uri.substr(0, scheme.size()), scheme)) return std::nullopt;
    // Cutting at '?' or '#' comes before decoding, so a file name that contains them survives when
    // they are written as "%3F" and "%23".
    std::string_view rest = uri.substr(scheme.size());
    // A query or fragment is not part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // With an empty hostName only an empty host and "localhost" count as local.
        if (!host.empty() && !EqualsIgnoringCase(host, "localhost") &&
            (hostName.empty() || !EqualsIgnoringCase(host, hostName)))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    const auto bytes = PercentDecode(rest);
    if (!bytes) return std::nullopt;
    return FromUtf8Lossless(*bytes);
}

std::string ThisHostName() {
    // The zeroed array is one byte longer than the length passed on, so the name stays terminated
    // even when gethostname cuts it off.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

} // namespace

std::vector<String> LocalFilesFromUriList(std::string_view list) { return LocalFilesFromUriList(list, ThisHostName()); }

std::vector<String> LocalFilesFromUriList(std::string_view list, std::string_view hostName) {
    std::vector<String> paths;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The list moves on before the line is examined, so the continue below cannot loop on the
        // same line.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        // Tested after trimming, so an indented '#' line also counts as a comment.
        if (line.empty() || line.front() == '#') continue;
        if (auto path = LocalPath(line, hostName)) paths.push_back(std::move(*path));
    }
    return paths;
}
