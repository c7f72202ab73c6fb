#pragma once
// The pieces of the string tree's exports that depend on no tree: the
// sources and kinds of an export, UTF-8 encoding, HTML colours, fonts and
// escaping, RTF font names and the "HTML Format" clipboard block.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/String.h"
#include "platform/ui/Colors.h"
#include "treeview/ViewNode.h"

class TBaseViewTree;
class TFont;

// Which nodes an export walks, in tree order.
enum class TExportSource { xsAll, xsInitialized, xsSelected, xsCutCopySet, xsVisible };
using enum TExportSource;

enum class TVTExportType { etRTF, etHTML, etText, etExcel, etWord, etCustom };
using enum TVTExportType;

using TVTTreeExportEvent = std::function<void(TBaseViewTree* sender, TVTExportType exportType)>;
using TVTColumnExportEvent = std::function<void(TBaseViewTree* sender, TVTExportType exportType, int column)>;
// False skips the node (before it); the answer after a node is ignored.
using TVTNodeExportEvent = std::function<bool(TBaseViewTree* sender, TVTExportType exportType, PViewNode node)>;

// UTF-16 to UTF-8: a high surrogate followed by a low one makes one code
// point; every other surrogate is dropped.
std::string EncodeUtf8(std::u16string_view text);
// "#RRGGBB" in upper-case hexadecimal, system colours resolved.
std::string HtmlColor(TColor color);
// &, <, > and " as entities, for HTML texts and attribute values.
std::string EscapeHtml(std::string_view utf8);
// ".class{font: ... color:#RRGGBB;}", or without a class an attribute " style=\"{font: ...;}\"".
std::string CssFont(std::string_view className, const TFont& font);
// A font name for the RTF font table, with \, { and } escaped.
std::string EscapeRtfFontName(std::string_view name);
// HTML framed with the "HTML Format" header and fragment marks, without a terminator.
std::string HtmlClipboardBlock(std::string_view html);
