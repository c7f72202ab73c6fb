/*
 * Authors one disc whose menu leads to two titles. The steps build on each other: the streams, the
 * button picture, the XML that names it, spumux's run that lays the buttons into the menu stream,
 * and dvdauthor's at the end. The names b1 and b2 tie the buttons in spumux's XML to their
 * commands in dvdauthor's, so they must match.
 */
#include "TestDvdMenus.h"

#include <fstream>

#include "TestDvd.h"
#include "TestMedia.h"

String TestDvdTwoButtonMenuFolder() {
    static const String disc = [] {
        const String folder = DiscWorkFolder("dvdtwobuttons");
        const std::string dir = folder.ToUtf8();
        TTestTrack video = VideoTrack(720, 576, "mpeg2video", kTestDvdRate);
        video.pictures = TTestPictures::Numbered;
        WriteTestMedia(folder + "menu.dvd", {video}, 20);
        WriteTestMedia(folder + "title.dvd", {video, AudioTrack(2, "mp2", 48000)}, 30);
        const TTestDvdArea& l = kTestDvdLeftButton;
        const TTestDvdArea& r = kTestDvdRightButton;
        // The picture is white in the same rectangles the XML gives the buttons, so a highlight
        // fills its button.
        WriteButtonPicture(dir + "buttons.png", 720, 576, {l, r});
        auto area = [](const TTestDvdArea& a) {
            return "x0=\"" + std::to_string(a.x0) + "\" y0=\"" + std::to_string(a.y0) + "\" x1=\"" +
                   std::to_string(a.x1) + "\" y1=\"" + std::to_string(a.y1) + "\"";
        };
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when spumux reads it. Left and right both lead to the other button.
        std::ofstream(dir + "menu.xml")
            << "<subpictures><stream>\n"
               "  <spu start=\"00:00:00.00\" force=\"yes\" highlight=\"buttons.png\" select=\"buttons.png\">\n"
               "    <button name=\"b1\" " << area(l) << " left=\"b2\" right=\"b2\"/>\n"
               "    <button name=\"b2\" " << area(r) << " left=\"b1\" right=\"b1\"/>\n"
               "  </spu>\n"
               "</stream></subpictures>\n";
        RunDiscTool(dir, "spumux -m dvd -s0 menu.xml <menu.dvd >menu-buttons.dvd", "spumux.log");
        return AuthorDisc(folder, R"(<dvdauthor dest="VIDEO">
  <vmgm>
    <fpc>jump menu 1;</fpc>
    <menus>
      <video format="pal" aspect="4:3"/>
      <pgc pause="inf">
        <vob file="menu-buttons.dvd"/>
        <button name="b1">jump title 1;</button>
        <button name="b2">jump title 2;</button>
      </pgc>
    </menus>
  </vmgm>
  <titleset><titles>
    <video format="pal" aspect="4:3"/>
    <audio lang="en"/>
    <pgc><vob file="title.dvd"/><post>exit;</post></pgc>
    <pgc><vob file="title.dvd"/><post>exit;</post></pgc>
  </titles></titleset>
</dvdauthor>
)");
    }();
    return disc;
}
