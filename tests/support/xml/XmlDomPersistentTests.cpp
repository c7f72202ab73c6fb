/*
 * Checks that published properties are written to XML as exact text and read back, in the node
 * layout with child elements and in the attribute layout. Fill, the property list of TSample and
 * the two texts kFilledNode and kFilledAttr belong together, so a change to one has to be carried
 * into the others. Many tests load into an object that already holds other values, because only
 * then does a default or an untouched value show. LoadFromString takes what it can from a broken
 * text, whereas LoadFromFile and LoadFromWholeString refuse it before anything is set. The file
 * tests add the exact bytes on disk and what remains after a failed save.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8Lossless.h"
#include "support/xml/XmlDomPersistent.h"
#include "support/xml/XmlTextStream.h"
#include "PersistentSamples.h"
#include "XmlTestUtil.h"

namespace {

// Stand-ins of the application's settings: same published properties, order and defaults.
class TPerformanceOptions : public TPersistent {
    RTL_CLASS(TPerformanceOptions, TPersistent);

public:
    int ThreadCount() const { return threadCount_; }
    void SetThreadCount(int value) { threadCount_ = value; }
    int ThreadPrority() const { return threadPrority_; }
    void SetThreadPrority(int value) { threadPrority_ = value; }

private:
    int threadCount_ = 0;
    int threadPrority_ = 2;
};
RTL_PUBLISHED(TPerformanceOptions, c) {
    // The property name is also the element or attribute name in the file, so renaming it here
    // would change what is written and what is found on reading.
    c.Property("ThreadCount", &TPerformanceOptions::ThreadCount, &TPerformanceOptions::SetThreadCount).Default(0);
    c.Property("ThreadPrority", &TPerformanceOptions::ThreadPrority, &TPerformanceOptions::SetThreadPrority)
        .Default(2);
}

class TAVConfiguration : public TPersistent {
    RTL_CLASS(TAVConfiguration, TPersistent);

public:
    // Gives out the object that the configuration owns. The pointer is not const, so a caller
    // changes the options through it, and there is no setter.
    TPerformanceOptions* PerformanceOptions() const { return performance_.get(); }
    bool ShutdownWhenDone() const { return shutdownWhenDone_; }
    void SetShutdownWhenDone(bool value) { shutdownWhenDone_ = value; }
    const String& OutputFolder() const { return outputFolder_; }
    void SetOutputFolder(const String& value) { outputFolder_ = value; }
    bool ShowAlert() const { return showAlert_; }
    void SetShowAlert(bool value) { showAlert_ = value; }
    bool FirstRun() const { return firstRun_; }
    void SetFirstRun(bool value) { firstRun_ = value; }

private:
    std::unique_ptr<TPerformanceOptions> performance_ = std::make_unique<TPerformanceOptions>();
    bool shutdownWhenDone_ = false;
    String outputFolder_ = u"C:\\Conversion";
    bool showAlert_ = true;
    bool firstRun_ = true;
};
RTL_PUBLISHED(TAVConfiguration, c) {
    using T = TAVConfiguration;
    c.Property("PerformanceOptions", &T::PerformanceOptions);
    c.Property("ShutdownWhenDone", &T::ShutdownWhenDone, &T::SetShutdownWhenDone).Default(false);
    // The starting folder is not a declared default, so it is written even when nobody changed it,
    // while an empty folder is left out.
    c.Property("OutputFolder", &T::OutputFolder, &T::SetOutputFolder);
    c.Property("ShowAlert", &T::ShowAlert, &T::SetShowAlert).Default(true);
    c.Property("FirstRun", &T::FirstRun, &T::SetFirstRun).Default(true);
}

// Gives the sample values that differ from a fresh one, apart from Byte, Day and Hour, which stay
// as they are and so must be absent from the texts below. The items are added to those already
// there, so the sample should have empty collections.
void Fill(TSample& s) {
    s.Count = 7;
    s.Serial = -3;
    s.Letter = u'Z';
    s.Enabled = false;
    s.Verbose = true;
    s.Mood = mdAngry;
    s.Moods = TMoods{mdHappy, mdAngry};
    s.Flags = TMoods{mdCalm};
    s.Ratio = 2.5;
    // The whole part counts days, 41275 being 2013-01-01, and the fraction is the time of day: 8
    // hours, 5 minutes and 3.25 seconds are 29103.25 of 86400 seconds.
    s.Stamp = 41275 + (8 * 3600 + 5 * 60 + 3.25) / 86400;
    s.Size = int64_t{1} << 40;
    // Outer spaces and the characters XML reserves: the spaces must survive and the others must be
    // escaped.
    s.Title = u" a<b & \"c\" ";
    // UTF-8 bytes of a two-byte and a four-byte character. The second one needs a surrogate pair
    // in a UTF-16 string, so it tests the conversion both ways.
    s.Utf8 = "\xC3\xBC\xF0\x9F\x8E\xAC";
    s.Hidden = u"secret";
    s.frame.Width = 640;
    // The middle line is empty, so the list is written with Count 3 but without an entry l1.
    s.lines.SetText(u"one\n\nthree");
    static_cast<TTrack*>(s.tracks.Add())->Name = u"x";
    static_cast<TTrack*>(s.tracks.Add())->Volume = 50;
    // A tag has nothing to store, so the expected texts have no Tags element although the
    // collection is not empty.
    s.tags.Add();
}

// The properties stand in the order of the published block. Hidden is missing because it is not
// stored, and Size is 2 to the 40th.
const char* const kFilledNode =
    "<data PropFormat=\"node\"><TSample><Count>7</Count><Serial>-3</Serial><Letter>Z</Letter>"
    "<Enabled>0</Enabled><Verbose>1</Verbose><Mood>mdAngry</Mood><Moods>[mdHappy,mdAngry]</Moods>"
    "<Flags>[mdCalm]</Flags><Ratio>2.5</Ratio><Stamp>2013-01-01T08:05:03.250</Stamp>"
    "<Size>1099511627776</Size><Title> a&lt;b &amp; &quot;c&quot; </Title><Utf8>\xC3\xBC\xF0\x9F\x8E\xAC</Utf8>"
    "<Frame><Width>640</Width></Frame><Lines Count=\"3\"><l0>one</l0><l2>three</l2></Lines>"
    "<Tracks><o><Name>x</Name></o><o><Volume>50</Volume></o></Tracks></TSample></data>";

// Simple values turn into attributes, and the lines of the list as well, while sub-objects, lists
// and collection items remain elements.
const char* const kFilledAttr =
    "<data PropFormat=\"attr\"><TSample Count=\"7\" Serial=\"-3\" Letter=\"Z\" Enabled=\"0\" Verbose=\"1\""
    " Mood=\"mdAngry\" Moods=\"[mdHappy,mdAngry]\" Flags=\"[mdCalm]\" Ratio=\"2.5\""
    " Stamp=\"2013-01-01T08:05:03.250\" Size=\"1099511627776\" Title=\" a&lt;b &amp; &quot;c&quot; \""
    " Utf8=\"\xC3\xBC\xF0\x9F\x8E\xAC\"><Frame Width=\"640\"/><Lines Count=\"3\" l0=\"one\" l2=\"three\"/>"
    "<Tracks><o Name=\"x\"/><o Volume=\"50\"/></Tracks></TSample></data>";

TEST(XmlDomPersistent, WritesEachKindByItsRule) {
    TSample fresh;
    // A fresh sample shows which values are written regardless: an integer, boolean or set without
    // a declared default, and the line count of a list. Empty strings, zero reals, the untouched
    // frame and empty collections are left out.
    EXPECT_EQ(TXmlDomWriter::SaveToString(&fresh),
              u"<data PropFormat=\"node\"><TSample><Serial>0</Serial><Verbose>0</Verbose><Flags>[]</Flags>"
              u"<Lines Count=\"0\"/></TSample></data>");
    TSample filled;
    Fill(filled);
    // pfAuto is allowed when writing and comes out as the node layout.
    EXPECT_EQ(TXmlDomWriter::SaveToString(&filled, pfAuto), String(kFilledNode));
    EXPECT_EQ(TXmlDomWriter::SaveToString(&filled, pfNode), String(kFilledNode));
    EXPECT_EQ(TXmlDomWriter::SaveToString(&filled, pfAttr), String(kFilledAttr));
}

TEST(XmlDomPersistent, FilledObjectSurvivesBothLayouts) {
    for (TPropFormat format : {pfNode, pfAttr}) {
        SCOPED_TRACE(PropFormatText(format).ToUtf8());
        TSample source;
        Fill(source);
        const String xml = TXmlDomWriter::SaveToString(&source, format);
        TSample back;
        // The target is given a hidden value and surplus items first. The load must keep the one
        // and remove the others, even the tag, for which the document has no element.
        back.Hidden = u"kept";
        back.tracks.Add();
        back.tags.Add();
        TXmlDomReader::LoadFromString(&back, xml);
        // Writing the copy again compares all stored properties at once. The checks after it name
        // single values, since a loss that both saves share would not show in the texts.
        EXPECT_EQ(TXmlDomWriter::SaveToString(&back, format), xml);
        EXPECT_EQ(back.Title, source.Title);
        EXPECT_EQ(back.Utf8, source.Utf8);
        EXPECT_EQ(back.lines.Count(), 3);
        EXPECT_EQ(back.lines[1], String());
        EXPECT_EQ(back.tracks.Count(), 2);
        EXPECT_EQ(back.Track(1)->Volume, 50);
        EXPECT_EQ(back.tags.Count(), 0);
        EXPECT_EQ(back.Hidden, u"kept");
        // The text holds milliseconds, so the double need not come back bit for bit. 1e-8 of a day
        // is a little under one millisecond.
        EXPECT_NEAR(back.Stamp, source.Stamp, 1e-8);
    }
}

TEST(XmlDomPersistent, AnObjectHoldingOnlyObjectsIsWrittenInBothLayouts) {
    for (TPropFormat format : {pfNode, pfAttr}) {
        SCOPED_TRACE(PropFormatText(format).ToUtf8());
        TNotebook source;
        // Neither object has a simple value to write, so the only reason to write the outer
        // elements is the list inside. A writer that looked only at simple values would drop it.
        source.notes.lines.SetText(u"one\ntwo");
        TNotebook back;
        TXmlDomReader::LoadFromString(&back, TXmlDomWriter::SaveToString(&source, format));
        EXPECT_EQ(back.notes.lines.Text(), source.notes.lines.Text());
    }
}

TEST(XmlDomPersistent, MissingValuesTakeDefaultsOrStay) {
    TSample s;
    // Filled first, so that a value that falls back can be told from one that was never touched.
    Fill(s);
    TXmlDomReader::LoadFromString(&s, u"<data><TSample/></data>");
    EXPECT_EQ(s.Count, 5);
    EXPECT_EQ(s.Letter, u'a');
    EXPECT_TRUE(s.Enabled);
    EXPECT_EQ(s.Mood, mdCalm);
    EXPECT_EQ(s.Moods, TMoods{mdCalm});
    // Reals, date-times and strings fall back to 0 or empty without declaring it, and lists and
    // collections are emptied.
    EXPECT_EQ(s.Ratio, 0);
    EXPECT_EQ(s.Stamp, 0);
    EXPECT_EQ(s.Title, String());
    EXPECT_EQ(s.Utf8, "");
    EXPECT_EQ(s.lines.Count(), 0);
    EXPECT_EQ(s.tracks.Count(), 0);
    // Without a declared default there is nothing to fall back to.
    EXPECT_EQ(s.Serial, -3);
    EXPECT_TRUE(s.Verbose);
    EXPECT_EQ(s.Flags, TMoods{mdCalm});
    EXPECT_EQ(s.Size, int64_t{1} << 40);
    // A missing sub-object element reads nothing into the object.
    EXPECT_EQ(s.frame.Width, 640);

    // No element of the instance's class: nothing is read.
    Fill(s);
    // Another class, an empty text and a bare root are no errors here. Count keeps its 7; falling
    // back to the default would have made it 5.
    for (const char* xml : {"<data><Other/></data>", "", "<data/>"}) {
        TXmlDomReader::LoadFromString(&s, String(xml));
        EXPECT_EQ(s.Count, 7) << xml;
    }
}

TEST(XmlDomPersistent, NamesMatchIgnoringCaseButItemsOnlyAsO) {
    TSample s;
    TXmlDomReader::LoadFromString(&s, u"<DATA propformat=\"NODE\"><tsample><COUNT>9</COUNT><title>t</title>"
                                     u"<tracks><o/><O/><o><NAME>n</NAME></o></tracks></tsample></DATA>");
    EXPECT_EQ(s.Count, 9);
    EXPECT_EQ(s.Title, u"t");
    // Three children but two items: the capital O is passed over, although every other name in
    // this document matches in any case.
    ASSERT_EQ(s.tracks.Count(), 2);
    EXPECT_EQ(s.Track(1)->Name, u"n");
}

TEST(XmlDomPersistent, LayoutComesFromTheRoot) {
    const struct {
        const char* root;
        int count;
    } cases[] = {
        {"<data PropFormat=\"attr\">", 1},
        {"<data PropFormat=\"Attr\">", 1},
        {"<data PropFormat=\"node\">", 2},
        {"<data>", 2},
        {"<data PropFormat=\"other\">", 2},
    };
    for (const auto& c : cases) {
        TSample s;
        // The same document holds Count as an attribute with 1 and as an element with 2, so the
        // value read tells which layout was used. A missing or unknown PropFormat means the node
        // layout.
        TXmlDomReader::LoadFromString(&s, String(c.root) + u"<TSample Count=\"1\"><Count>2</Count></TSample></data>");
        EXPECT_EQ(s.Count, c.count) << c.root;
    }
    TSample s;
    try {
        // A document must name a definite layout. The error comes although the root has no object
        // to read, and the word is matched in any case.
        TXmlDomReader::LoadFromString(&s, u"<data PropFormat=\"AUTO\"/>");
        ADD_FAILURE() << "no error";
    } catch (const EXmlDomPersistent& e) {
        EXPECT_EQ(e.Message(), "Auto PropFormat not allowed here.");
    }
}

TEST(XmlDomPersistent, BadValuesRaiseAndEndTheLoad) {
    // The integer cases include 2 to the 63rd, one more than an int64 can hold, and the date case
    // has a month 13. The last field says which exception is due: true for unknown names in
    // enumerations and sets, which raise EPropertyConvertError, false for the rest.
    const struct {
        const char* element;
        const char* message;
        bool property;
    } cases[] = {
        {"<Serial>1x</Serial>", "Invalid integer value (1x).", false},
        {"<Verbose>yes</Verbose>", "Invalid boolean value (yes).", false},
        {"<Size>9223372036854775808</Size>", "Invalid int64 value (9223372036854775808).", false},
        {"<Stamp>2013-13-01</Stamp>", "Error in datetime property Stamp", false},
        {"<Mood>mdSad</Mood>", "Invalid property element: mdSad", true},
        {"<Moods>[mdCalm,mdSad]</Moods>", "Invalid property element: mdSad", true},
    };
    for (const auto& c : cases) {
        TSample s;
        s.Title = u"old";
        const String xml = String("<data><TSample><Count>8</Count>") + c.element + "<Title>new</Title></TSample></data>";
        try {
            TXmlDomReader::LoadFromString(&s, xml);
            ADD_FAILURE() << "no error for " << c.element;
        } catch (const EXmlDomPersistent& e) {
            EXPECT_FALSE(c.property) << c.element;
            EXPECT_EQ(e.Message(), String(c.message));
        } catch (const EPropertyConvertError& e) {
            EXPECT_TRUE(c.property) << c.element;
            EXPECT_EQ(e.Message(), String(c.message));
        }
        // A load is not undone: Count stands before the bad value and stays set, while Title comes
        // after it and is never reached.
        EXPECT_EQ(s.Count, 8) << c.element;
        EXPECT_EQ(s.Title, u"old") << c.element;
    }
    // Bad real numbers read as 0 without an error.
    TSample s;
    // Starts at 1 so that the 0 can only come from the unreadable text, here one with a decimal
    // comma.
    s.Ratio = 1;
    TXmlDomReader::LoadFromString(&s, u"<data><TSample><Ratio>1,5</Ratio></TSample></data>");
    EXPECT_EQ(s.Ratio, 0);
}

TEST(XmlDomPersistent, StringListReadsCountLinesWithAbsentOnesEmpty) {
    const struct {
        const char* xml;
        const char16_t* text;
    } cases[] = {
        {"<data><TSample><Lines Count=\"5\"><l0>a</l0><l3>d</l3></Lines></TSample></data>", u"a\n\n\nd\n\n"},
        {"<data PropFormat=\"attr\"><TSample><Lines Count=\"5\" l0=\"a\" l3=\"d\"/></TSample></data>",
         u"a\n\n\nd\n\n"},
        // The first of two entries counts; entries past Count and other names are not lines.
        {"<data><TSample><Lines Count=\"3\"><L1>b</L1><l1>x</l1><l3>x</l3><l01>x</l01><l-1>x</l-1>"
         "<l>x</l></Lines></TSample></data>",
         u"\nb\n\n"},
        {"<data PropFormat=\"attr\"><TSample><Lines Count=\"2\" L1=\"x\" l2=\"x\" l00=\"x\" l1=\"b\"/>"
         "</TSample></data>",
         u"\nb\n"},
        {"<data><TSample><Lines Count=\"-4\"><l0>a</l0></Lines></TSample></data>", u""},
        {"<data><TSample><Lines Count=\"x\"><l0>a</l0></Lines></TSample></data>", u""},
    };
    for (const auto& c : cases) {
        TSample s;
        s.lines.SetText(u"old");
        TXmlDomReader::LoadFromString(&s, String(c.xml));
        EXPECT_EQ(s.lines.Text(), c.text) << c.xml;
    }
}

TEST(XmlDomPersistent, StringListCountFarBeyondItsEntriesIsAnError) {
    // Each document has two entries. 65538 is the last count accepted and 65539 the first refused,
    // so the edge lies 65536 above the entries. The largest case is the highest 32-bit int, where
    // adding anything to the count would overflow.
    const struct {
        const char* count;
        int lines;  // -1: the count is refused
    } cases[] = {
        {"65538", 65538},
        {"65539", -1},
        {"200000", -1},
        {"2000000000", -1},
        {"2147483647", -1},
    };
    for (const auto& c : cases) {
        const String documents[] = {
            String("<data><TSample><Count>8</Count><Lines Count=\"") + c.count +
                "\"><l0>a</l0><l3>d</l3></Lines></TSample></data>",
            String("<data PropFormat=\"attr\"><TSample Count=\"8\"><Lines Count=\"") + c.count +
                "\" l0=\"a\" l3=\"d\"/></TSample></data>",
        };
        for (const String& xml : documents) {
            SCOPED_TRACE(xml.ToUtf8());
            TSample s;
            // Two old lines and one track are there to show how far a load got: a refused count
            // must leave the lines as they were and must not reach Tracks, which is published
            // after Lines.
            s.lines.SetText(u"old\nlines");
            s.tracks.Add();
            if (c.lines < 0) {
                try {
                    TXmlDomReader::LoadFromString(&s, xml);
                    ADD_FAILURE() << "no error";
                } catch (const EXmlDomPersistent& e) {
                    EXPECT_EQ(e.Message(), String("Invalid line count (") + c.count + ").");
                }
                ASSERT_EQ(s.lines.Count(), 2);
                EXPECT_EQ(s.lines[1], u"lines");
                EXPECT_EQ(s.tracks.Count(), 1);  // the load ended at the list
            } else {
                TXmlDomReader::LoadFromString(&s, xml);
                ASSERT_EQ(s.lines.Count(), c.lines);
                EXPECT_EQ(s.lines[0], u"a");
                EXPECT_EQ(s.lines[3], u"d");
                EXPECT_EQ(s.lines[c.lines - 1], u"");
                // No Tracks element was given, so an empty collection shows that the load went on
                // past the list.
                EXPECT_EQ(s.tracks.Count(), 0);
            }
            // Count is published before Lines, so it is read in either outcome.
            EXPECT_EQ(s.Count, 8);
        }
    }
}

TEST(XmlDomPersistent, CharacterPropertiesTakeTheFirstCharacter) {
    // Letter takes one UTF-16 unit, so U+1F600, stored as D83D DE00, leaves the lone surrogate
    // D83D. Byte has room for U+00E9 as E9, but anything beyond Latin-1 turns into a question
    // mark.
    const struct {
        const char16_t* text;
        char16_t letter;
        char byte;  // Latin-1; a character beyond it reads as "?"
    } cases[] = {
        {u"q", u'q', 'q'},
        {u"xyz", u'x', 'x'},
        {u"\u00E9", u'\u00E9', '\xE9'},
        {u"\u4E2D", u'\u4E2D', '?'},
        {u"\uFFFD", u'\uFFFD', '?'},
        {u"\U0001F600", u'\xD83D', '?'},
    };
    for (const auto& c : cases) {
        TSample s;
        const String text(c.text);
        TXmlDomReader::LoadFromString(&s, u"<data PropFormat=\"attr\"><TSample Letter=\"" + text + u"\" Byte=\"" + text +
                                              u"\"/></data>");
        EXPECT_EQ(s.Letter, c.letter) << text.ToUtf8();
        EXPECT_EQ(s.Byte, c.byte) << text.ToUtf8();
        TSample back;
        // The second trip takes the values through the writer as well, among them the lone
        // surrogate, which is no character by itself and still must return unchanged.
        TXmlDomReader::LoadFromString(&back, TXmlDomWriter::SaveToString(&s));
        EXPECT_EQ(back.Letter, s.Letter) << text.ToUtf8();
        EXPECT_EQ(back.Byte, s.Byte) << text.ToUtf8();
    }
}

TEST(XmlDomPersistent, CollectionInstanceIsTheRoot) {
    TOwnedCollection tracks(nullptr, TTrack::StaticClass());
    static_cast<TTrack*>(tracks.Add())->Name = u"a";
    tracks.Add();
    const String xml = TXmlDomWriter::SaveToString(&tracks);
    // A collection has no data element around it: its class name is the root and carries
    // PropFormat. An item with nothing to store is still written, since otherwise the number of
    // items would be lost.
    EXPECT_EQ(xml, u"<TOwnedCollection PropFormat=\"node\"><o><Name>a</Name></o><o/></TOwnedCollection>");
    TOwnedCollection back(nullptr, TTrack::StaticClass());
    // Three items are there before the load and two after it, so the items read replace the old
    // ones.
    back.Add();
    back.Add();
    back.Add();
    TXmlDomReader::LoadFromString(&back, xml);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(static_cast<TTrack*>(back.Items(0))->Name, u"a");
}

class XmlDomPersistentFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time in folders of their own.
        // The folder is removed first in case a process with the same id left one behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("xmlpersist-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Opened as binary and read whole, so that the comparison sees CR LF and the encoding exactly
    // as they are on disk.
    std::string Bytes() const {
        std::ifstream in(Path().ToUtf8(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    String Path() const { return String((dir_ / "Config.Xml").string()); }

    std::filesystem::path dir_;
};

TEST_F(XmlDomPersistentFile, DefaultConfigurationBytes) {
    TAVConfiguration config;
    TXmlDomWriter::SaveToFile(&config, Path(), pfNode, xofIndent);
    // Only the folder differs from what is declared, so it is the only value written. Indented
    // output uses CR LF and two spaces a level, and has no line end after the closing tag.
    const std::string expected =
        "<data PropFormat=\"node\">\r\n"
        "  <TAVConfiguration>\r\n"
        "    <OutputFolder>C:\\Conversion</OutputFolder>\r\n"
        "  </TAVConfiguration>\r\n"
        "</data>";
    EXPECT_EQ(Bytes(), expected);
    // A second save of the same object must replace the file with equal bytes, not append to it.
    TXmlDomWriter::SaveToFile(&config, Path(), pfNode, xofIndent);
    EXPECT_EQ(Bytes(), expected);

    // With the folder empty nothing is left to store, so the object's own element disappears too
    // and only the root remains.
    config.SetOutputFolder(String());
    EXPECT_EQ(TXmlDomWriter::SaveToString(&config), u"<data PropFormat=\"node\"/>");
}

TEST_F(XmlDomPersistentFile, ChangedConfigurationReadsBack) {
    TAVConfiguration config;
    config.PerformanceOptions()->SetThreadPrority(4);
    config.SetShowAlert(false);
    config.SetOutputFolder(u"/home/\u7528\u6237/out");
    TXmlDomWriter::SaveToFile(&config, Path(), pfNode, xofIndent);
    EXPECT_EQ(Bytes(),
              "<data PropFormat=\"node\">\r\n"
              "  <TAVConfiguration>\r\n"
              "    <PerformanceOptions>\r\n"
              "      <ThreadPrority>4</ThreadPrority>\r\n"
              "    </PerformanceOptions>\r\n"
              "    <OutputFolder>/home/\xE7\x94\xA8\xE6\x88\xB7/out</OutputFolder>\r\n"
              "    <ShowAlert>0</ShowAlert>\r\n"
              "  </TAVConfiguration>\r\n"
              "</data>");
    TAVConfiguration back;
    // The file leaves FirstRun out because it has its default. Setting it to false beforehand
    // shows that the load puts the true back.
    back.SetFirstRun(false);
    TXmlDomReader::LoadFromFile(&back, Path());
    EXPECT_EQ(back.PerformanceOptions()->ThreadPrority(), 4);
    EXPECT_FALSE(back.ShowAlert());
    EXPECT_TRUE(back.FirstRun());
    EXPECT_EQ(back.OutputFolder(), config.OutputFolder());
}

TEST_F(XmlDomPersistentFile, ACutFileIsReportedAndReadsNothing) {
    TAVConfiguration config;
    config.PerformanceOptions()->SetThreadPrority(4);
    config.SetShowAlert(false);
    config.SetOutputFolder(u"/home/\u7528\u6237/out");
    TXmlDomWriter::SaveToFile(&config, Path(), pfNode, xofIndent);
    const std::string whole = Bytes();
    // Cuts at a third and at two thirds, one byte short, which takes only the final ">", and down
    // to nothing. Each must be refused, because a file that ends early may otherwise pass for one
    // with default values.
    for (const size_t size : {whole.size() / 3, whole.size() * 2 / 3, whole.size() - 1, size_t{0}}) {
        SCOPED_TRACE(size);
        std::ofstream(Path().ToUtf8(), std::ios::binary | std::ios::trunc) << whole.substr(0, size);
        TAVConfiguration back;
        try {
            TXmlDomReader::LoadFromFile(&back, Path());
            ADD_FAILURE() << "no error";
        } catch (const EXmlDomPersistent& e) {
            EXPECT_TRUE(e.Message().starts_with(u"File \"" + Path() + u"\" is not a well-formed XML document: "))
                << e.Message().ToUtf8();
            EXPECT_TRUE(e.Message().ends_with(u").")) << e.Message().ToUtf8();
        }
        // Nothing of the part before the cut was taken.
        EXPECT_EQ(back.PerformanceOptions()->ThreadPrority(), 2);
        EXPECT_TRUE(back.ShowAlert());
        EXPECT_EQ(back.OutputFolder(), u"C:\\Conversion");
        // A refused load leaves the damaged file as it was found.
        EXPECT_EQ(Bytes(), whole.substr(0, size));
    }
}

// A folder name keeps every character in both layouts, through the file and
// through the text a task's record holds: a CR, TABs, a control character and
// the bytes of a name that is no UTF-8.
TEST_F(XmlDomPersistentFile, FolderNamesKeepEveryCharacter) {
    // Plain XML would lose part of this name: a parser turns CR and CR LF into LF, and LF and TAB
    // in an attribute into spaces, and the character 1 is not allowed in XML 1.0. The bytes E9 and
    // FF are not valid UTF-8, so they pass through the lossless conversion.
    const String folder = u"/home/cr\rname\t/\x01" + FromUtf8Lossless("caf\xE9\xFF") + u"/two\r\nends\n";
    for (const TPropFormat format : {pfNode, pfAttr}) {
        SCOPED_TRACE(PropFormatText(format).ToUtf8());
        TAVConfiguration config;
        config.SetOutputFolder(folder);
        TXmlDomWriter::SaveToFile(&config, Path(), format, xofIndent);
        EXPECT_EQ(String::FromUtf8(Bytes()).ToUtf8(), Bytes()) << "the file is UTF-8";
        TAVConfiguration fromFile;
        TXmlDomReader::LoadFromFile(&fromFile, Path());
        EXPECT_EQ(fromFile.OutputFolder(), folder);
        TAVConfiguration fromText;
        // Read with the strict call, so the text written must also pass the check for being well
        // formed.
        TXmlDomReader::LoadFromWholeString(&fromText, TXmlDomWriter::SaveToString(&config, format));
        EXPECT_EQ(fromText.OutputFolder(), folder);
    }
}

// Files of earlier versions read as they did: line ends written in a text as
// CR LF read as LF, characters written into an attribute as they are stay.
TEST(XmlDomPersistent, EarlierFilesReadAsBefore) {
    // The attribute case holds a raw LF, a TAB, the character 1 and a lone surrogate. All of them
    // must come through, although an XML parser that follows the standard would normalize or
    // refuse them.
    const struct {
        const char16_t* text;
        String folder;
    } cases[] = {
        {u"<data PropFormat=\"node\"><TAVConfiguration><OutputFolder>a\r\nb</OutputFolder></TAVConfiguration></data>",
         u"a\nb"},
        {u"<data PropFormat=\"attr\"><TAVConfiguration OutputFolder=\"a\nb\tc\x01\xDCE9\"/></data>", u"a\nb\tc\x01\xDCE9"},
    };
    for (const auto& c : cases) {
        TAVConfiguration config;
        TXmlDomReader::LoadFromWholeString(&config, c.text);
        EXPECT_EQ(config.OutputFolder(), c.folder);
    }
}

// A cut text read whole is refused as a cut file is, where the plain read
// takes what was built before the cut.
TEST(XmlDomPersistent, ACutTextReadWholeIsRefusedAndReadsNothing) {
    TAVConfiguration config;
    config.PerformanceOptions()->SetThreadPrority(4);
    config.SetShowAlert(false);
    const String whole = TXmlDomWriter::SaveToString(&config);
    for (const size_t size : {whole.size() / 2, whole.size() - 1, size_t{0}}) {
        SCOPED_TRACE(size);
        TAVConfiguration back;
        try {
            TXmlDomReader::LoadFromWholeString(&back, whole.substr(0, size));
            ADD_FAILURE() << "no error";
        } catch (const EXmlDomPersistent& e) {
            EXPECT_TRUE(e.Message().starts_with(u"The text is not a well-formed XML document: ")) << e.Message().ToUtf8();
        }
        EXPECT_EQ(back.PerformanceOptions()->ThreadPrority(), 2);
        EXPECT_TRUE(back.ShowAlert());
    }
    TAVConfiguration partly;
    // Only the last character is missing, so the configuration was built completely before the
    // cut, and the plain read gives its 4 without an error.
    TXmlDomReader::LoadFromString(&partly, whole.substr(0, whole.size() - 1));
    EXPECT_EQ(partly.PerformanceOptions()->ThreadPrority(), 4);
    TAVConfiguration back;
    TXmlDomReader::LoadFromWholeString(&back, whole);
    EXPECT_FALSE(back.ShowAlert());
}

TEST_F(XmlDomPersistentFile, FailedSaveRaisesAndKeepsTheOldFile) {
    TAVConfiguration config;
    TXmlDomWriter::SaveToFile(&config, Path(), pfNode, xofIndent);
    const std::string old = Bytes();
    // A folder of 1000 letters makes the document larger than the limit of 512 bytes below, so
    // writing has to fail partway.
    config.SetOutputFolder(String(std::string(1000, 'x')));
    const auto save = [&] { TXmlDomWriter::SaveToFile(&config, Path(), pfNode, xofIndent); };
    EXPECT_TRUE(RaisesWithFileSizeLimit<EWriteError>(512, save));
    EXPECT_EQ(Bytes(), old);
    // A single entry in the folder shows that the failed save left no second file beside the old
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);

    // The first folder does not exist and the second is really a file. In both cases the new file
    // cannot be created, which raises EFCreateError and not the EWriteError of a failed write.
    for (const char* folder : {"missing", "Config.Xml"})
        EXPECT_THROW(TXmlDomWriter::SaveToFile(&config, String((dir_ / folder / "Config.Xml").string()), pfNode,
                                               xofIndent),
                     EFCreateError)
            << folder;
    EXPECT_EQ(Bytes(), old);
    // A missing file is an error to the reader, not a reason to go on with defaults, so a caller
    // that accepts a first start without a file has to handle it.
    EXPECT_THROW(TXmlDomReader::LoadFromFile(&config, String((dir_ / "none.xml").string())), EFOpenError);
}

}  // namespace
