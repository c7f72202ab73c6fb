/*
 * Assembles the filter string of an open dialog from fixed extension lists and those the FFmpeg
 * libraries report. SourceFileFilter fetches the reported lists once, and FilterOf merges each
 * with its fixed list.
 */
#include "app/wizards/SourceFileFilter.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/AVLib.h"
#include "engine/ReadableExtensions.h"

namespace {

// "Name(*.a;*.b)|*.a;*.b": the masks of Extensions, the first ones in their
// order, then the further ones not among them.
String FilterOf(const String& name, std::initializer_list<const char16_t*> first, const std::vector<String>& further) {
    std::vector<String> extensions(first.begin(), first.end());
    // Searching the growing list also drops repeats within the further extensions; the comparison
    // is exact, so case counts.
    for (const String& extension : further)
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            extensions.push_back(extension);
    String masks;
    for (const String& extension : extensions) masks += (masks.IsEmpty() ? u"*." : u";*.") + extension;
    return name + u"(" + masks + u")|" + masks;
}

} // namespace

String SourceFileFilter() {
    TReadableExtensions read;
    try {
        // A throw leaves read as constructed, with empty lists, so the merge below still yields
        // the fixed extensions.
        read = ReadableExtensions();
    } catch (const EAVLibError&) {
        // The program says elsewhere that it cannot convert.
    }
    return FilterOf(u"Video Files",
                    {u"flv", u"wmv", u"mp4", u"avi", u"mkv", u"mpg", u"mpeg", u"mov", u"3gp", u"3gpp", u"3g2", u"vob",
                     u"ts", u"mts", u"mt2s", u"asf", u"m4v", u"swf", u"dv"},
                    read.video) +
           u"|" + FilterOf(u"Picture Files", {u"bmp", u"jpg", u"gif", u"tiff", u"png"}, read.pictures) + u"|" +
           FilterOf(u"Audio Files ", {u"wav", u"mp3"}, read.audio) + u"|All Files(*.*)|*.*";
}
