/*
 * Holds the complete texts that the export tests compare with equality, so a changed space,
 * attribute or line end in an exporter fails the test. All five describe the same four rows with
 * the two visible columns. The nodes reach three levels, so the main column takes three cells and
 * a node is indented by its level. The constants differ in escaping, quoting and the treatment of
 * line breaks inside a cell.
 */
#pragma once
// The exports of the fixture in StringTreeExportTests.cpp, byte for byte
// (the UTF-16 export as UTF-8). Lines end where the exports put CR LF or LF.

inline constexpr char kExpectedHtml[] =
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><style type=\"text/css\">\r\n"
    ".default{font: 9pt \"Tahoma\";color:#000000;}\r\n"
    ".header{font: 9pt \"Tahoma\";color:#000000;}\r\n"
    ".noborder{border-style:none;padding-left:4px;padding-right:4px;}\r\n"
    ".normalborder {border-top:none; border-left:none; vertical-align:top;border-right:none;border-bottom:none;padding-left:4px;padding-right:4px;}</style>\r\n"
    "<table class=\"default\" bgcolor=#FFFFFF  border=\"1\" frame=box cellspacing=\"0\" cellpadding=4>\r\n"
    "<tr class=\"header\" style=\"padding-left:4px;padding-right:4px;\">\r\n"
    "<th height=\"17px\" align=left colspan=\"3\" bgcolor=#D4D0C8 width=\"120px\">Name</th><th height=\"17px\" align=left bgcolor=#D4D0C8 width=\"80px\">Value</th></tr>\r\n"
    " <tr class=\"default\">\r\n"
    " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"3\">Top;1</td> <td class=\"normalborder\"  height=\"18px\" align=left>a&quot;b</td> </tr>\r\n"
    " <tr class=\"default\">\r\n"
    " <td height=\"18px\">&nbsp;</td> <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"2\">Mid\n"
    "line</td> <td class=\"normalborder\"  height=\"18px\" align=left>x\ry</td> </tr>\r\n"
    " <tr class=\"default\">\r\n"
    " <td height=\"18px\">&nbsp;</td> <td>&nbsp;</td> <td class=\"normalborder\"  height=\"18px\" align=left>\xC3""\xA9""\xE8""\xAF""\xAD""</td> <td class=\"normalborder\"  height=\"18px\" align=left>plain</td> </tr>\r\n"
    " <tr class=\"default\">\r\n"
    " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"3\">Second</td> <td class=\"normalborder\"  height=\"18px\" align=left>v;w</td> </tr>\r\n"
    "</table>";

// Column edges are cumulative at 15 units a pixel: 120 gives 1800, and 120 + 80 gives 3000. The
// level is written as \tab, once for Mid and twice for the node below it. The carriage return in
// the second cell of Mid is dropped.
inline constexpr char kExpectedRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red0\\green0\\blue0;}\\uc1\\trowd\\trgaph70\\cellx1800\\cellx3000\\pard\\intbl\\f0\\cf1\\fs18 \\u78\\'3f\\u97\\'3f\\u109\\'3f\\u101\\'3f\\cell \\u86\\'3f\\u97\\'3f\\u108\\'3f\\u117\\'3f\\u101\\'3f\\cell\\row\\pard\\intbl \\u84\\'3f\\u111\\'3f\\u112\\'3f\\u59\\'3f\\u49\\'3f\\cell\\pard\\intbl \\u97\\'3f\\u34\\'3f\\u98\\'3f\\cell\\row\\pard\\intbl\\tab  \\u77\\'3f\\u105\\'3f\\u100\\'3f{\\par}\\u108\\'3f\\u105\\'3f\\u110\\'3f\\u101\\'3f\\cell\\pard\\intbl \\u120\\'3f\\u121\\'3f\\cell\\row\\pard\\intbl\\tab\\tab  \\u233\\'3f\\u-29715\\'3f\\cell\\pard\\intbl \\u112\\'3f\\u108\\'3f\\u97\\'3f\\u105\\'3f\\u110\\'3f\\cell\\row\\pard\\intbl \\u83\\'3f\\u101\\'3f\\u99\\'3f\\u111\\'3f\\u110\\'3f\\u100\\'3f\\cell\\pard\\intbl \\u118\\'3f\\u59\\'3f\\u119\\'3f\\cell\\row\\pard\\par}";

// The quote in a"b forces quoting and is doubled, while Top;1 stays bare because the semicolon is
// not the separator here. A line break does not force quoting.
inline constexpr char kExpectedTabText[] =
    "Name\t\t\tValue\r\n"
    "Top;1\t\t\t\"a\"\"b\"\r\n"
    "\tMid\n"
    "line\t\tx\ry\r\n"
    "\t\t\xC3""\xA9""\xE8""\xAF""\xAD""\tplain\r\n"
    "Second\t\t\tv;w\r\n";

// Each row has three separators before Value, whatever its level: Mid has one before its text and
// two after, the deepest node two and one.
inline constexpr char kExpectedCsv[] =
    "Name;;;Value\r\n"
    "\"Top;1\";;;\"a\"\"b\"\r\n"
    ";Mid\n"
    "line;;x\ry\r\n"
    ";;\xC3""\xA9""\xE8""\xAF""\xAD"";plain\r\n"
    "Second;;;\"v;w\"\r\n";

// Only a cell containing the separator is quoted here, so a"b stays as it is, unlike in the 8-bit
// text above.
inline constexpr char kExpectedUnicodeSemicolon[] =
    "Name;;;Value\r\n"
    "\"Top;1\";;;a\"b\r\n"
    ";Mid\n"
    "line;;x\ry\r\n"
    ";;\xC3""\xA9""\xE8""\xAF""\xAD"";plain\r\n"
    "Second;;;\"v;w\"\r\n";
