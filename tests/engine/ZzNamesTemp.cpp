/*
 * Puts file names holding a double quote and a line break through two round trips: settings saved
 * to XML and loaded into a second object, and a conversion of a generated media file. Results are
 * printed rather than asserted, so they have to be read from the output.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include "TestMedia.h"
#include "engine/AVConverter.h"
#include "engine/ConversionSettings.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/UnitRegistry.h"
#include "support/xml/XmlDomPersistent.h"
TEST(ZzNames, Xml) {
    InitializeUnits();
    TConversionSettings source;
    source.SourceFiles()->Add(u"/a/b\"q\nnl.avi");
    source.SetTargetFile(u"/a/t\"q\nnl.mp4");
    const String xml = TXmlDomWriter::SaveToString(&source);
    printf("%s\n", xml.ToUtf8().c_str());
    TConversionSettings back;
    TXmlDomReader::LoadFromString(&back, xml);
    printf("count %d [%s] [%s]\n", back.SourceFiles()->Count(), back.SourceFiles()->Strings(0).ToUtf8().c_str(), back.TargetFile().ToUtf8().c_str());
    FinalizeUnits();
}
TEST(ZzNames, Convert) {
    const String folder = TestFolder();
    const String in = folder + "in\"q\nnl.mkv";
    WriteTestMedia(in, {VideoTrack(64, 48), AudioTrack(1)});
    for (const char* filters : {"", "subtitles"}) {
    TAVConverter c(nullptr);
    c.InputFiles()->Add(in);
    c.OutputFiles()->Add(folder + "out\"q\nnl.mkv");
    std::atomic<bool> ended = false; std::string err;
    // Fills err before setting ended, so the waiting loop below finds the whole text once it sees
    // the flag.
    c.OnError = [&](TObject*, const String& m, const String& l, bool& h) { err = (m + " | " + l).ToUtf8(); h = true; ended = true; };
    c.OnComplete = [&](TObject*) { ended = true; };
    // The wait below calls CheckSynchronize in turns until either handler sets ended.
    c.StartConversion(nullptr);
    while (!ended) CheckSynchronize(10);
    printf("convert: [%s] exists %d\n", err.c_str(), (int)FileExists(folder + "out\"q\nnl.mkv"));
    break;
    }
}
