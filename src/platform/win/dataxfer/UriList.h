#pragma once
// The desktop's text/uri-list: one URI a line (CR LF or LF, the last line may
// lack its end), lines starting with '#' are comments.

#include <string_view>
#include <vector>

#include "platform/rtl/String.h"

// The local file paths of a URI list: "file:" URIs whose host is empty,
// "localhost" or this machine's host name; the percent-decoded bytes are the
// file system's name, bytes that are no UTF-8 kept as FindFirst keeps them.
// Other URIs, and paths with a malformed escape or a NUL, are skipped.
std::vector<String> LocalFilesFromUriList(std::string_view list);
// The same with the machine's host name given.
std::vector<String> LocalFilesFromUriList(std::string_view list, std::string_view hostName);
