#pragma once
// The program's home page (the "主页" button and menu item, the banner, the
// about box's link). No web site serves this program, so the page is what it
// ships: the user's help, written into the data folder and opened in the
// desktop's browser.

#include "platform/rtl/String.h"

// Help/index.html in the data folder.
String HomePagePath();
// Writes the page; raises with the cause when it cannot be written.
void WriteHomePage();
// The page's file: address, its bytes percent-encoded.
String HomePageAddress();
// Writes the page and opens it; a page that cannot be written is reported
// with the cause, and nothing is opened.
void OpenHomePage();
