// Loading skin options: where the text is found (folder, packed file, stored
// skin, preview text), the global values, sections and their inheritance,
// common sections, version warnings, and failed loads that keep the skin.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../FreshTestFolder.h"
#include "SkinPacker.h"
#include "app/RecordingMessageBoxes.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/win/Constants.h"
#include "platform/win/system/SystemMetrics.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"
#include "skins/StoredSkins.h"

namespace {

namespace fs = std::filesystem;

// A skin folder of the test's own.
class TSkinFolder {
public:
    TSkinFolder() : folder_(FreshTestFolder("skin-options")) {}
    const fs::path& Path() const { return folder_; }
    String Directory() const { return String::FromUtf8(folder_.string()); }

    // Subfolders named in the path are created first, since opening a stream does not make them.
    // Binary mode keeps line ends and code page bytes as the test spells them, and the temporary
    // stream closes before the next statement can load the file.
    void Write(const fs::path& relative, std::string_view bytes) const {
        fs::create_directories((folder_ / relative).parent_path());
        std::ofstream(folder_ / relative, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    fs::path folder_;
};

// A manager over Folder's skins, its message boxes recorded.
struct TManagerFixture {
    explicit TManagerFixture(const TSkinFolder& folder) : scope(boxes) { manager.SetSkinDirectory(folder.Directory()); }

    void Load(const String& name) { manager.SetSkinName(name); }

    // Throws for an absent section, so that gd is not indexed with a negative number. The
    // reference points into manager.gd, so fetch it anew after a load.
    const TsGeneralData& Section(const String& name) const {
        const int index = manager.GetSkinIndex(name);
        if (index < 0) throw std::runtime_error("no section " + name.ToUtf8());
        return manager.gd[size_t(index)];
    }

    // The text of the one box shown since the last call.
    String OnlyBox() {
        // EXPECT and not ASSERT, because ASSERT returns without a value. After a wrong count the
        // code goes on, so the next line must cope with an empty list.
        EXPECT_EQ(boxes.Boxes.size(), 1u);
        const String text = boxes.Boxes.empty() ? String() : boxes.Boxes.back().Text;
        boxes.Boxes.clear();
        return text;
    }

    // Members are built in this order and destroyed in reverse: the scope needs the recorder to
    // exist, and the manager is gone before the scope ends.
    TRecordingMessageBoxes boxes;
    TMessageBoxServiceScope scope;
    TsSkinManager manager{nullptr};
};

// GLOBALINFO comes first and takes index 0 in gd, so the first section a test passes lands at
// index 1. Version 7.5 lies in the range that draws no warning.
std::string Options(std::string_view sections) { return "[GLOBALINFO]\r\nVERSION=7.5\r\n" + std::string(sections); }

class SkinOptionsLoading : public ::testing::Test {
protected:
    TSkinFolder folder;
    TManagerFixture fixture{folder};
    TsSkinManager& manager = fixture.manager;
};

TEST_F(SkinOptionsLoading, GlobalValuesTakeTheirDefaultsAndRules) {
    folder.Write("Plain/Options.dat", "[GLOBALINFO]\r\nVERSION=7.52\r\nTITLEHEIGHT=0\r\nAUTHOR= Someone \r\n");
    fixture.Load(u"Plain");
    // Kept across the second load below on purpose, to show that a load refills the same record.
    const TsSkinData& data = *manager.SkinData;
    EXPECT_DOUBLE_EQ(data.Version, 7.52);
    EXPECT_EQ(data.Author, String(u"Someone"));
    EXPECT_EQ(data.ExTitleHeight, 30);
    EXPECT_EQ(data.ExMaxHeight, 30);
    EXPECT_EQ(data.ExBorderWidth, 4);
    EXPECT_EQ(data.ExContentOffs, GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(data.Shadow1Blur, -1);
    EXPECT_EQ(data.Shadow1Offset, 0);
    EXPECT_FALSE(data.UseAeroBluring);
    EXPECT_EQ(data.SkinPath, folder.Directory() + u"/Plain/");
    EXPECT_FALSE(manager.SkinIsPacked);
    ASSERT_EQ(manager.gd.size(), 1u);
    EXPECT_EQ(manager.ConstData.IndexGLobalInfo, 0);

    // MAXHEIGHT=0 falls back to the title height, here 24, which the first skin could not show
    // because both values were 30. SHADOW1BLUR has a blank before its number and still reads as 5.
    folder.Write("Given/Options.dat", "[GLOBALINFO]\r\nTITLEHEIGHT=24\r\nMAXHEIGHT=0\r\nFORMOFFSET=7\r\n"
                                      "SHADOW1OFFSET=3\r\nSHADOW1BLUR= 5\r\nAEROBLUR=2\r\nBIKEEPHUE=1\r\n"
                                      "BICONCLOSEGLOW=12\r\nBORDERCOLOR=$FF\r\n");
    fixture.Load(u"Given");
    const TsSkinData& given = *manager.SkinData;
    EXPECT_EQ(&given, &data) << "the record stays, its values change";
    EXPECT_EQ(given.ExTitleHeight, 24);
    EXPECT_EQ(given.ExMaxHeight, 24);
    EXPECT_EQ(given.ExContentOffs, 7);
    EXPECT_EQ(given.Shadow1Offset, 3);
    EXPECT_EQ(given.Shadow1Blur, 5);
    // AEROBLUR=2 counts as set, whereas the section key SHOWFOCUS takes 2 as false.
    EXPECT_TRUE(given.UseAeroBluring);
    EXPECT_EQ(given.BIKeepHUE, 1);
    EXPECT_EQ(given.BICloseGlow, 12);
    EXPECT_EQ(given.BorderColor, 0xFF);
}

TEST_F(SkinOptionsLoading, ANumberKeyWithTextFailsTheLoadAndKeepsTheSkin) {
    folder.Write("Good/Options.dat", Options("[BUTTON]\r\nCOLOR=255\r\n"));
    // The faulty number stands before EDIT, and Good has BUTTON instead, so a load that replaced
    // gd too early would show as a missing BUTTON or a stray EDIT.
    folder.Write("Bad/Options.dat", "[GLOBALINFO]\r\nSHADOW1BLUR=soft\r\n[EDIT]\r\nCOLOR=1\r\n");
    fixture.Load(u"Good");
    fixture.Load(u"Bad");
    EXPECT_NE(fixture.OnlyBox().find(u"soft"), String::npos);
    EXPECT_EQ(manager.SkinName(), String(u"Good"));
    EXPECT_EQ(manager.SkinData->SkinPath, folder.Directory() + u"/Good/");
    ASSERT_EQ(manager.gd.size(), 2u);
    EXPECT_EQ(manager.gd[1].ClassName, String(u"BUTTON"));
    EXPECT_EQ(manager.ConstData.IndexGLobalInfo, 0);
    EXPECT_FALSE(SkinLoading);
}

TEST_F(SkinOptionsLoading, SectionsReadTheirValuesAndStates) {
    // BUTTON gives normal and hot keys but no STATES, FLAT gives hot keys with a single state, and
    // EMPTY has no keys and so shows the defaults.
    folder.Write("S/Options.dat", Options("[BUTTON]\r\nCOLOR=$00102030\r\nFONTCOLOR=5\r\nTCLEFT=6\r\nTRANSPARENCY=40\r\n"
                                          "GRADIENTDATA=x\r\nGRADIENTPERCENT=50\r\nHOTCOLOR=7\r\nHOTFONTCOLOR=8\r\n"
                                          "HOTGRADIENTDATA=255;65280;100;0;0\r\nHOTGRADIENTPERCENT=60\r\nGSIZE=300\r\n"
                                          "GLOW=2\r\nGLOWMARGIN=3\r\nFADINGITERATIONS=9\r\n"
                                          "[FLAT]\r\nSTATES=1\r\nCOLOR=1\r\nHOTCOLOR=2\r\nHOTTRANSPARENCY=9\r\n"
                                          "[EMPTY]\r\n"));
    fixture.Load(u"S");
    const TsGeneralData& button = fixture.Section(u"BUTTON");
    EXPECT_EQ(button.ParentClass, String());
    EXPECT_EQ(button.Color, 0x102030);
    EXPECT_EQ(button.FontColor.Color, 5);
    EXPECT_EQ(button.FontColor.Left, 6);
    EXPECT_EQ(button.FontColor.Top, -1);
    EXPECT_EQ(button.Transparency, 40);
    EXPECT_EQ(button.GradientPercent, 0) << "a gradient text of one character paints no gradient";
    // Only the low eight bits survive: 300 is 256 + 44, so 44 remains.
    EXPECT_EQ(button.GlowSize, 300 & 0xFF);
    EXPECT_EQ(button.GlowCount, 2);
    EXPECT_EQ(button.GlowMargin, 3);
    EXPECT_EQ(button.FadingIterations, 9);
    EXPECT_EQ(button.States, 3);
    EXPECT_EQ(button.Props[0].Color, 0x102030);
    EXPECT_EQ(button.Props[0].Transparency, 40);
    EXPECT_EQ(button.Props[1].Color, 7);
    EXPECT_EQ(button.Props[1].FontColor.Color, 8);
    EXPECT_EQ(button.Props[1].GradientPercent, 60);
    EXPECT_FALSE(button.Props[1].GradientArray.empty());
    EXPECT_EQ(button.Props[1].GradientData, button.HotGradientData);

    const TsGeneralData& flat = fixture.Section(u"FLAT");
    EXPECT_EQ(flat.States, 1);
    // EMPTY gets 0xFFFFFF for the same field: a key that is skipped leaves zero, while a key that
    // is looked for and missing gives the default.
    EXPECT_EQ(flat.HotColor, 0) << "hot keys are not read for one state";
    EXPECT_EQ(flat.HotTransparency, 0);
    EXPECT_EQ(flat.Props[1].Color, flat.Props[0].Color);
    EXPECT_EQ(flat.Props[1].Color, 1);

    const TsGeneralData& empty = fixture.Section(u"EMPTY");
    EXPECT_EQ(empty.Color, 0xFFFFFF);
    EXPECT_EQ(empty.HotColor, 0xFFFFFF);
    // The default is a single blank, which by the one-character rule above paints no gradient.
    EXPECT_EQ(empty.GradientData, String(u" "));
    EXPECT_EQ(empty.FontColor.Right, -1);
    EXPECT_EQ(empty.FadingIterations, 5);
    EXPECT_EQ(empty.ImgTL, -1);
}

TEST_F(SkinOptionsLoading, BooleansAreOneOrTrueInAnyCase) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true}, {"TRUE", true}, {"true", true}, {"True", true}, {"yes", false}, {"0", false}, {"2", false}};
    std::string text;
    for (size_t i = 0; i < cases.size(); ++i)
        text += "[S" + std::to_string(i) + "]\r\nSHOWFOCUS=" + cases[i].first + "\r\n";
    folder.Write("B/Options.dat", Options(text));
    fixture.Load(u"B");
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(fixture.Section(String::FromUtf8("S" + std::to_string(i))).ShowFocus, cases[i].second)
            << cases[i].first;
}

TEST_F(SkinOptionsLoading, SectionsInheritThroughTheirParentsWithoutLooping) {
    // A system colour found in a parent arrives as its RGB value; in the
    // section itself it stays as written (COLOR is made RGB either way).
    const int systemColour = int(0x8000000F);
    // As an int systemColour is negative, so to_string writes -2147483633. LATE, GRANDCHILD, CHILD
    // and BASE form a chain: GRANDCHILD lacks TCTOP and LATE has it without a value, so both take
    // it from CHILD, the nearest section that has one.
    folder.Write("I/Options.dat",
                 Options("[BASE]\r\nCOLOR=$123456\r\nHOTCOLOR=$654321\r\nTCTOP=" + std::to_string(systemColour) +
                         "\r\nGIVEOWNFONT=TRUE\r\nGRADIENTDATA=255;65280;100;0;0\r\nGRADIENTPERCENT=70\r\n"
                         "[CHILD]\r\nPARENTCLASS=BASE\r\nTCTOP=" + std::to_string(systemColour) + "\r\n"
                         "[GRANDCHILD]\r\nPARENTCLASS=CHILD\r\nTCLEFT=4\r\n"
                         "[LATE]\r\nPARENTCLASS=GRANDCHILD\r\nTCTOP=\r\n"
                         "[SELF]\r\nPARENTCLASS=SELF\r\n"
                         "[LOOPA]\r\nPARENTCLASS=LOOPB\r\n[LOOPB]\r\nPARENTCLASS=LOOPA\r\n"
                         "[ORPHAN]\r\nPARENTCLASS=NOWHERE\r\n"));
    fixture.Load(u"I");
    const TsGeneralData& child = fixture.Section(u"CHILD");
    EXPECT_EQ(child.ParentClass, String(u"BASE"));
    EXPECT_EQ(child.Color, 0x123456);
    EXPECT_EQ(child.HotColor, 0x654321);
    EXPECT_TRUE(child.GiveOwnFont);
    EXPECT_EQ(child.GradientPercent, 70);
    EXPECT_EQ(child.GradientData, String(u"255;65280;100;0;0"));
    EXPECT_EQ(child.FontColor.Top, systemColour) << "as written in the section itself";
    EXPECT_EQ(fixture.Section(u"BASE").FontColor.Top, systemColour);

    const TsGeneralData& grandchild = fixture.Section(u"GRANDCHILD");
    EXPECT_EQ(grandchild.Color, 0x123456);
    EXPECT_EQ(grandchild.FontColor.Left, 4);
    EXPECT_EQ(grandchild.FontColor.Top, TColor(ColorToRGB(systemColour))) << "found in a parent: a colour";
    EXPECT_EQ(fixture.Section(u"LATE").FontColor.Top, TColor(ColorToRGB(systemColour)))
        << "an empty value is no number: the parents are asked";

    // Getting here at all shows that the search ends on a cycle. With no value found on the way,
    // these sections get the same defaults as one without a parent.
    for (const char16_t* name : {u"SELF", u"LOOPA", u"LOOPB", u"ORPHAN"}) {
        const TsGeneralData& s = fixture.Section(name);
        EXPECT_EQ(s.Color, 0xFFFFFF) << String(name).ToUtf8();
        EXPECT_EQ(s.States, 3) << String(name).ToUtf8();
    }
}

TEST_F(SkinOptionsLoading, CommonSectionsAddWhatTheSkinLacks) {
    // BUTTON has a value for each glow field checked on MYBUTTON below, so a zero there means not
    // inherited rather than not given.
    folder.Write("C/Options.dat", Options("[BUTTON]\r\nCOLOR=$111111\r\nGLOW=4\r\nGLOWMARGIN=5\r\nGSIZE=6\r\n"
                                          "HGSIZE=7\r\nTRANSPARENCY=30\r\nHOTCOLOR=$222222\r\nSTATES=2\r\n"
                                          "GRADIENTDATA=255;65280;100;0;0\r\nGRADIENTPERCENT=40\r\n"));
    TStringList common;
    common.SetText(u"[BUTTON]\nCOLOR=1\n"
                   u"[MYBUTTON]\nPARENTCLASS = button\nTRANSPARENCY=10\n"
                   u"[ALONE]\nHOTCOLOR=$333333\n; a comment keeps its spaces\n");
    manager.SetSkinDirectory(folder.Directory());
    fixture.Load(u"C");
    // No load follows, so this call itself has to add the new sections to gd. The 4 expected are
    // GLOBALINFO, BUTTON, MYBUTTON and ALONE; the common BUTTON adds no second entry.
    manager.SetCommonSections(&common);
    // Lines count from 0, headers included: 3 is MYBUTTON's parent line, now without blanks around
    // the equals sign, and 7 is the comment.
    EXPECT_EQ(manager.CommonSections()->Strings(3), String(u"PARENTCLASS=button"));
    EXPECT_EQ(manager.CommonSections()->Strings(7), String(u"; a comment keeps its spaces"));
    ASSERT_EQ(manager.gd.size(), 4u);
    EXPECT_EQ(fixture.Section(u"BUTTON").Color, 0x111111) << "the skin's own section keeps its values";

    const TsGeneralData& mine = fixture.Section(u"MYBUTTON");
    EXPECT_EQ(mine.ParentClass, String(u"BUTTON"));
    EXPECT_EQ(mine.Transparency, 10);
    EXPECT_EQ(mine.Color, 0x111111);
    EXPECT_EQ(mine.HotColor, 0x222222);
    EXPECT_EQ(mine.States, 2);
    EXPECT_EQ(mine.GradientPercent, 40);
    EXPECT_EQ(mine.GradientArray.size(), fixture.Section(u"BUTTON").GradientArray.size());
    // BUTTON's glow values, 4 to 7, stay behind, although colours, states and gradient are taken
    // from it.
    EXPECT_EQ(mine.GlowCount, 0);
    EXPECT_EQ(mine.GlowMargin, 0);
    EXPECT_EQ(mine.GlowSize, 0);
    EXPECT_EQ(mine.HotGlowSize, 0);
    EXPECT_EQ(mine.Props[1].Color, 0x222222);

    const TsGeneralData& alone = fixture.Section(u"ALONE");
    // A common section without a parent records -1, where a section of the skin itself records an
    // empty string.
    EXPECT_EQ(alone.ParentClass, String(u"-1"));
    EXPECT_EQ(alone.HotColor, 0x333333);
    EXPECT_EQ(alone.Color, 0xFFFFFF);
    EXPECT_EQ(alone.States, 3);
}

TEST_F(SkinOptionsLoading, VersionWarnings) {
    // Version 9 draws a warning and 8.99 does not; 6 draws one when the program was started with
    // /ACTest.
    folder.Write("New/Options.dat", "[GLOBALINFO]\r\nVERSION=9\r\n");
    folder.Write("Old/Options.dat", "[GLOBALINFO]\r\nVERSION=6\r\n");
    folder.Write("Now/Options.dat", "[GLOBALINFO]\r\nVERSION=8.99\r\n");
    // The arguments outlast this test, so they are kept here and put back at its end.
    const std::vector<String> arguments = ProgramArguments();

    // Each warning shows while dialogs are left unskinned.
    std::vector<bool> dialogsSkinnedWhileShown;
    // The rules must be read while the box is open, since srStdDialogs is back in place once the
    // load has ended. Show therefore notes the state in a vector that the test owns and that
    // outlives this object.
    class TWatch final : public IMessageBoxService {
    public:
        TWatch(TsSkinManager& manager, std::vector<bool>& seen) : manager_(manager), seen_(seen) {}
        int Show(const String&, const String&, uint32_t flags) override {
            seen_.push_back(manager_.SkinningRules().Contains(srStdDialogs));
            EXPECT_EQ(flags & MB_ICONMASK, uint32_t(MB_ICONWARNING));
            return IDOK;
        }

    private:
        TsSkinManager& manager_;
        std::vector<bool>& seen_;
    } watch(manager, dialogsSkinnedWhileShown);
    {
        // Stands in for the fixture's recorder up to the closing brace, so the boxes of this load
        // are not in the count of 2 further down.
        TMessageBoxServiceScope scope(watch);
        fixture.Load(u"New");
    }
    EXPECT_EQ(dialogsSkinnedWhileShown, (std::vector<bool>{false, false}));
    EXPECT_TRUE(manager.SkinningRules().Contains(srStdDialogs));

    // The rules now lack srStdDialogs, so a load that put it back regardless would switch on
    // something that was off before. Now adds no box; both counted below come from New.
    manager.SetSkinningRules(TacSkinningRules{srStdForms});
    fixture.Load(u"Now");
    fixture.Load(u"New");
    EXPECT_FALSE(manager.SkinningRules().Contains(srStdDialogs)) << "put back only when it was set";
    ASSERT_EQ(fixture.boxes.Boxes.size(), 2u);
    EXPECT_NE(fixture.boxes.Boxes[0].Text.find(u"9"), String::npos);

    fixture.boxes.Boxes.clear();
    fixture.Load(u"Now");
    // Without the switch an old skin loads silently. The second load of Old names the skin that is
    // already current, and its two boxes show that the options are read again all the same.
    SetProgramArguments({u"--other"});
    fixture.Load(u"Old");
    EXPECT_TRUE(fixture.boxes.Boxes.empty());
    SetProgramArguments({u"/ACTest"});
    fixture.Load(u"Old");
    ASSERT_EQ(fixture.boxes.Boxes.size(), 2u);
    EXPECT_NE(fixture.boxes.Boxes[0].Text.find(u"\"Old\""), String::npos);
    SetProgramArguments(arguments);
}

TEST_F(SkinOptionsLoading, PackedStoredAndPreviewSkinsGiveTheSameOptions) {
    const std::string text = Options("[BUTTON]\r\nCOLOR=$0000FF\r\n[EDIT]\r\nPARENTCLASS=BUTTON\r\n");
    folder.Write("Folder/Options.dat", text);
    TSkinPacker().Add("OPTIONS.DAT", text).SaveToFile(folder.Path() / "Packed.asz");
    const auto summary = [&] {
        std::string s;
        for (const TsGeneralData& section : manager.gd)
            s += section.ClassName.ToUtf8() + "<" + section.ParentClass.ToUtf8() + ">" +
                 std::to_string(section.Color) + ";";
        return s + std::to_string(manager.SkinData->Version);
    };
    fixture.Load(u"Folder");
    const std::string expected = summary();
    // 16777215 is 0xFFFFFF, the default, as GLOBALINFO has no COLOR; EDIT gets 255 from its
    // parent. Spelling the text out keeps the later comparisons from matching two equally wrong
    // results.
    EXPECT_EQ(expected, "GLOBALINFO<>16777215;BUTTON<>255;EDIT<BUTTON>255;7.500000");

    // The extension is given in another letter case than on disk; the file is still found, and
    // SkinName drops the extension.
    fixture.Load(u"Packed.ASZ");
    EXPECT_EQ(manager.SkinName(), String(u"Packed"));
    EXPECT_TRUE(manager.SkinIsPacked);
    EXPECT_EQ(summary(), expected);
    // The path of a packed skin is the directory that holds the file, without the skin's name; a
    // stored skin has an empty path.
    EXPECT_EQ(manager.SkinData->SkinPath, folder.Directory() + u"/");

    TsStoredSkin* stored = manager.InternalSkins()->Add();
    stored->SetName(u"Stored");
    const TPackerBytes bytes = TSkinPacker().Add("Options.dat", text).Bytes();
    stored->PackedData.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    fixture.Load(u"Stored");
    EXPECT_EQ(summary(), expected);
    EXPECT_TRUE(manager.SkinIsPacked);
    EXPECT_EQ(manager.SkinData->SkinPath, String());
    EXPECT_EQ(stored->PackedData.Size(), int64_t(bytes.size())) << "the stored bytes stay";

    TStringList preview;
    preview.SetText(String::FromUtf8(text));
    // This pointer outlives the local list it points to, so it has to be cleared before the test
    // ends. While it is set its text is used, although no skin called Elsewhere exists.
    PreviewOptions = &preview;
    fixture.Load(u"Elsewhere");
    PreviewOptions = nullptr;
    EXPECT_EQ(summary(), expected);
}

TEST_F(SkinOptionsLoading, OptionsInTheLegacyCodePageAndAnyLetterCase) {
    // "按钮" in code page 936.
    folder.Write("Legacy/OPTIONS.DAT", "[GLOBALINFO]\r\nAUTHOR=\xB0\xB4\xC5\xA5\r\n");
    fixture.Load(u"Legacy");
    EXPECT_EQ(manager.SkinData->Author, String(u"按钮"));
}

TEST_F(SkinOptionsLoading, MissingSkins) {
    // Nothing there and nothing stored: the manager goes inactive, silently.
    fixture.Load(u"Nowhere");
    EXPECT_FALSE(manager.Active());
    EXPECT_TRUE(fixture.boxes.Boxes.empty());

    // A name not among the stored skins takes the first of them.
    for (const char16_t* name : {u"First", u"Second"}) {
        // Each stored skin has a section with the skin's own name, so gd tells which one was
        // loaded.
        TsStoredSkin* stored = manager.InternalSkins()->Add();
        stored->SetName(name);
        const TPackerBytes bytes =
            TSkinPacker().Add("Options.dat", Options("[" + String(name).ToUtf8() + "]\r\n")).Bytes();
        stored->PackedData.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    }
    manager.SetActive(true);
    EXPECT_TRUE(manager.Active());
    EXPECT_EQ(manager.SkinName(), String(u"First"));
    EXPECT_GE(manager.GetSkinIndex(u"First"), 0);

    // Inactive managers load nothing.
    manager.SetActive(false);
    EXPECT_TRUE(manager.gd.empty());
    fixture.Load(u"Second");
    EXPECT_EQ(manager.SkinName(), String(u"Second"));
    EXPECT_TRUE(manager.gd.empty());
}

TEST_F(SkinOptionsLoading, LoadsWithoutOptionsFailAndKeepTheSkin) {
    folder.Write("Good/Options.dat", Options("[KEPT]\r\n"));
    // Three ways to lack options: a packed file with an image alone, a stored skin without bytes,
    // and a stored skin whose archive has no Options.dat. The expected causes tell the empty one
    // from the other two.
    TSkinPacker().Add("image.bmp", "BM").SaveToFile(folder.Path() / "NoOptions.asz");
    TsStoredSkin* empty = manager.InternalSkins()->Add();
    empty->SetName(u"Empty");
    TsStoredSkin* imagesOnly = manager.InternalSkins()->Add();
    imagesOnly->SetName(u"ImagesOnly");
    const TPackerBytes bytes = TSkinPacker().Add("image.bmp", "BM").Bytes();
    imagesOnly->PackedData.WriteBuffer(bytes.data(), int64_t(bytes.size()));

    const struct {
        const char16_t* name;
        const char16_t* cause;
    } cases[] = {{u"NoOptions", u"Options.dat"}, {u"Empty", u"no data"}, {u"ImagesOnly", u"Options.dat"}};
    for (const auto& c : cases) {
        // Loaded anew each round, so the skin to be kept does not depend on the round before. It
        // must load silently, as OnlyBox expects one box for both loads.
        fixture.Load(u"Good");
        fixture.Load(c.name);
        EXPECT_NE(fixture.OnlyBox().find(c.cause), String::npos) << String(c.name).ToUtf8();
        EXPECT_EQ(manager.SkinName(), String(u"Good"));
        EXPECT_GE(manager.GetSkinIndex(u"KEPT"), 0) << String(c.name).ToUtf8();
        EXPECT_TRUE(manager.Active());
    }

    // A packed file gone by the time it is read.
    TSkinPacker().Add("Options.dat", Options("[GONE]\r\n")).SaveToFile(folder.Path() / "Gone.asz");
    fixture.Load(u"Gone");
    fs::remove(folder.Path() / "Gone.asz");
    try {
        // ReloadPackedSkin lets the exception reach its caller, where SetSkinName shows a box.
        // ADD_FAILURE does not throw, so the handler cannot swallow an unexpected success.
        manager.ReloadPackedSkin();
        ADD_FAILURE() << "a missing packed file loaded";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(u"does not exist"), String::npos) << e.Message().ToUtf8();
    }
    EXPECT_GE(manager.GetSkinIndex(u"GONE"), 0);
}

TEST(SkinFolders, FullSkinDirectory) {
    const struct {
        const char16_t* directory;
        const char16_t* expected;
    } cases[] = {
        {u"../Skins", u"/opt/App/Skins/"},   {u"..\\Skins", u"/opt/App/Skins/"}, {u"..", u"/opt/App/"},
        {u"./Skins", u"/opt/App/bin/Skins/"}, {u".\\Skins\\", u"/opt/App/bin/Skins/"},
        {u"Skins", u"/opt/App/bin/Skins/"},  {u"/srv/skins", u"/srv/skins/"},   {u"/srv/skins/", u"/srv/skins/"},
        {u"", u"/opt/App/bin/"},
    };
    // Backslashes count as separators and the result ends in one slash. From /opt/App/bin, a
    // directory of ../Skins drops bin and gives /opt/App/Skins/; an absolute path ignores the
    // base, and an empty one gives the base itself.
    for (const auto& c : cases)
        EXPECT_EQ(FullSkinDirectory(c.directory, u"/opt/App/bin"), String(c.expected)) << String(c.directory).ToUtf8();
}

TEST(SkinFolders, FilesAreFoundByExactNameThenInAnyLetterCase) {
    const TSkinFolder folder;
    folder.Write("Skin/Master.BMP", "1");
    folder.Write("Skin/sub/Glyph.png", "2");
    // On a file system that tells letter case apart these are two files, and the exact match has
    // to win.
    folder.Write("Skin/both", "exact");
    folder.Write("Skin/BOTH", "other");
    const String path = folder.Directory() + u"/Skin/";
    // The result has the name as it is on disk, not as asked for, so it can be opened where letter
    // case matters.
    EXPECT_EQ(FindSkinFile(path, u"master.bmp"), path + u"Master.BMP");
    EXPECT_EQ(FindSkinFile(path, u"sub\\Glyph.png"), path + u"sub/Glyph.png");
    EXPECT_EQ(FindSkinFile(path, u"both"), path + u"both");
    EXPECT_EQ(FindSkinFile(u"/elsewhere/", path + u"Master.BMP"), path + u"Master.BMP");
    EXPECT_EQ(FindSkinFile(path, u"missing.bmp"), String());
    EXPECT_EQ(FindSkinFile(path, u"sub"), String()) << "a folder is no skin file";
    EXPECT_EQ(FindSkinFile(path, u""), String());
}

} // namespace
