/*
 * Cuts a command line into a program name and arguments in one left-to-right pass, and keeps the
 * running program's own argument list. That list is read on first demand unless
 * SetProgramArguments has filled it, and a later set replaces it.
 */
#include "platform/rtl/CommandLine.h"

#include <fstream>
#include <optional>
#include <string>

#include "platform/rtl/Utf8Lossless.h"

namespace {

bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t'; }

} // namespace

std::vector<String> SplitCommandLine(const String& line) {
    std::vector<String> result;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsSeparator(line[i])) ++i;
    if (i == n) return result;

    String program;
    if (line[i] == u'"') {
        // Backslashes have no special meaning here; without a closing quote the name runs to the
        // end of the line.
        size_t close = line.find(u'"', i + 1);
        if (close == String::npos) close = n;
        program = line.substr(i + 1, close - i - 1);
        i = close < n ? close + 1 : n;
    } else {
        size_t end = i;
        while (end < n && !IsSeparator(line[end])) ++end;
        program = line.substr(i, end - i);
        i = end;
    }
    result.push_back(program);

    while (true) {
        while (i < n && IsSeparator(line[i])) ++i;
        if (i == n) break;
        String argument;
        // Quotes may open and close within an argument, so a" b"c gives a bc; a bare "" yields an
        // empty argument.
        bool quoted = false;
        while (i < n && (quoted || !IsSeparator(line[i]))) {
            if (line[i] == u'\\') {
                size_t backslashes = 0;
                while (i < n && line[i] == u'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < n && line[i] == u'"') {
                    // Three backslashes and a quote give one backslash and a literal quote. After
                    // an even run the quote stays unread, and the next turn of the loop handles
                    // it.
                    argument.append(backslashes / 2, u'\\');
                    if (backslashes % 2 == 1) {
                        argument.push_back(u'"');
                        ++i;
                    }
                } else {
                    argument.append(backslashes, u'\\');
                }
            } else if (line[i] == u'"') {
                if (quoted && i + 1 < n && line[i + 1] == u'"') {
                    argument.push_back(u'"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument.push_back(line[i++]);
            }
        }
        result.push_back(argument);
    }
    return result;
}

namespace {

std::vector<String> ReadProcessArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::vector<String> arguments;
    std::string argument;
    bool first = true;
    while (std::getline(file, argument, '\0')) {
        // The first entry is the program's name.
        if (!first) arguments.push_back(FromUtf8Lossless(argument));
        first = false;
    }
    return arguments;
}

// An empty optional means not read yet, which differs from a program started without arguments.
std::optional<std::vector<String>>& Arguments() {
    static std::optional<std::vector<String>> arguments;
    return arguments;
}

} // namespace

const std::vector<String>& ProgramArguments() {
    if (!Arguments()) Arguments() = ReadProcessArguments();
    return *Arguments();
}

void SetProgramArguments(std::vector<String> arguments) { Arguments() = std::move(arguments); }
