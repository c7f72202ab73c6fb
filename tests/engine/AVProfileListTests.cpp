/*
 * Checks the list that holds conversion profiles: how they join, move and leave, who frees them,
 * and how the custom ones are saved to and loaded from an INI file. A profile has an owner and,
 * apart from that, a list; the list frees its members whoever owns them. The fixture's Add makes
 * profiles that note their description on destruction, so tests can compare the order of freeing.
 * A load replaces the custom profiles as a whole or throws and changes nothing, and the fixed
 * profiles stay in either case.
 */
#include "engine/AVProfileList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "TestMedia.h"
#include "engine/AVProfiles.h"
#include "engine/BuiltinProfiles.h"
#include "platform/rtl/IniFiles.h"

namespace {

// Profiles that note, by description, when they are freed.
std::vector<String> freed;

// The description is read in the derived destructor, which runs before the one of Base, so the
// profile is still whole at that point.
template <class Base>
class TNoted : public Base {
public:
    TNoted(TComponent* owner, const String& description) : Base(owner) { this->SetDescription(description); }
    ~TNoted() override { freed.push_back(this->Description()); }
};

class ProfileList : public testing::Test {
protected:
    // The record is shared by the tests of this file, and the list of the test before adds to it
    // when its fixture is destroyed.
    void SetUp() override { freed.clear(); }

    // Puts the profile into list_ even when another component owns it. The list or the owner frees
    // it, so a caller deletes it only to test just that.
    template <class Base>
    TAVProfile* Add(const String& description, TComponent* owner = nullptr) {
        auto* profile = new TNoted<Base>(owner ? owner : &list_, description);
        profile->SetProfileList(&list_);
        return profile;
    }

    std::vector<String> Descriptions() const {
        std::vector<String> result;
        for (int i = 0; i < list_.Count(); ++i) result.push_back(list_.Items(i)->Description());
        return result;
    }

    TAVProfileList list_{nullptr};
};

using Names = std::vector<String>;

TEST_F(ProfileList, ProfilesJoinMoveAndLeave) {
    TAVProfile* a = Add<TAVVcdProfile>("a");
    TAVProfile* b = Add<TAVDvdProfile>("b");
    TAVProfile* c = Add<TAVImageProfile>("c");
    EXPECT_EQ(Descriptions(), (Names{"a", "b", "c"}));
    EXPECT_EQ(c->Index(), 2);
    EXPECT_EQ(c->GetParentComponent(), &list_);

    // An index out of range is clamped: -5 becomes 0, and 99 becomes the last place, 2.
    c->SetIndex(-5);
    EXPECT_EQ(Descriptions(), (Names{"c", "a", "b"}));
    c->SetIndex(99);
    EXPECT_EQ(Descriptions(), (Names{"a", "b", "c"}));

    TAVProfileList other(nullptr);
    // Joining a second list takes the profile out of the first; it is never in both.
    a->SetProfileList(&other);
    EXPECT_EQ(Descriptions(), (Names{"b", "c"}));
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(a->Index(), 0);
    // Removing only detaches: the profile lives on without a list, as the next checks rely on.
    other.RemoveProfile(a);
    EXPECT_EQ(a->ProfileList(), nullptr);
    EXPECT_EQ(a->Index(), -1);
    EXPECT_FALSE(a->HasParent());
    a->SetIndex(3); // no list: nothing

    // A deleted profile takes itself out of its list, so no dangling entry stays behind.
    delete b;
    EXPECT_EQ(Descriptions(), (Names{"c"}));
    EXPECT_THROW(list_.Items(1), EListError);
    EXPECT_THROW(list_.Items(-1), EListError);
    delete a;
}

TEST_F(ProfileList, FreeingTheListFreesItsProfilesLastFirst) {
    // Declared outside the block, so it outlives the list. Its component count of 0 at the end
    // shows that the freed profiles also left their owner, which would otherwise free them a
    // second time.
    TComponent owner(nullptr);
    {
        TAVProfileList list(nullptr);
        (new TNoted<TAVVcdProfile>(&owner, "owned elsewhere"))->SetProfileList(&list);
        (new TNoted<TAVDvProfile>(&list, "owned by the list"))->SetProfileList(&list);
        (new TNoted<TAVCustomAudioProfile>(&owner, "last"))->SetProfileList(&list);
    }
    EXPECT_EQ(freed, (Names{"last", "owned by the list", "owned elsewhere"}));
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(ProfileList, ClearCustomProfilesFreesExactlyTheCustomKindsLastFirst) {
    TComponent dataModule(nullptr);
    Add<TAVVcdProfile>("vcd");
    // Owned by another component, yet it must be freed like the ones the list owns. The custom
    // profiles are also mixed with fixed ones, so removal must not skip a neighbour.
    Add<TAVCustomVideoProfile>("video 1", &dataModule);
    Add<TAVSVcdProfile>("svcd");
    Add<TAVDvdProfile>("dvd");
    Add<TAVCustomAudioProfile>("audio");
    Add<TAVDvProfile>("dv");
    Add<TAVDv50Profile>("dv50");
    Add<TAVImageProfile>("image");
    Add<TAVCustomVideoProfile>("video 2");

    list_.ClearCustomProfiles();
    EXPECT_EQ(Descriptions(), (Names{"vcd", "svcd", "dvd", "dv", "dv50", "image"}));
    EXPECT_EQ(freed, (Names{"video 2", "audio", "video 1"}));
    EXPECT_EQ(dataModule.ComponentCount(), 0);
}

// --- Profiles.ini ---

class ProfilesIni : public ProfileList {
protected:
    // The list's custom profiles as written, key by key.
    static Names Written(const TAVProfileList& list) {
        // Comparing the saved text covers each stored key and the order of the profiles, without
        // naming the keys here.
        TMemIniFile ini("");
        list.SaveCustomProfiles(ini);
        TStringList lines;
        ini.GetStrings(lines);
        Names result;
        for (int i = 0; i < lines.Count(); ++i) result.push_back(lines[i]);
        return result;
    }
};

TEST_F(ProfilesIni, SaveAndLoadRestoreEveryCustomProfile) {
    AddBuiltinProfiles(list_);
    // Brackets, a semicolon and a number sign have a meaning in INI files, so this description
    // shows that a value comes back unchanged.
    auto* user = static_cast<TAVCustomVideoProfile*>(Add<TAVCustomVideoProfile>("我的 [配置]; #1"));
    user->SetCategory(ProfileCategoryNames.back());
    user->SetExtension(".mkv");
    user->SetFrameWidth(1366);
    user->SetFrameHeight(768);
    user->SetAudioBitrate(12.2);
    // The quotes keep one item together. Its name ends at the first equals sign, so "x264-params"
    // has the value "keyint=60:min-keyint=30".
    user->Options()->SetCommaText("\"x264-params=keyint=60:min-keyint=30\",tune=film");
    const String file = TestFolder() + "Profiles.ini";
    {
        TIniFile ini(file);
        list_.SaveCustomProfiles(ini);
        // Puts the profiles on disk before the load below reads the same path.
        ini.UpdateFile();
    }

    TAVProfileList loaded(nullptr);
    // The list is filled before loading, so equal counts show that loading replaces custom
    // profiles rather than adding to them.
    AddBuiltinProfiles(loaded);
    loaded.LoadCustomProfiles(TMemIniFile(file));
    EXPECT_EQ(Written(loaded), Written(list_));
    EXPECT_EQ(loaded.Count(), list_.Count());

    // The fixed profiles stay in front, the loaded ones follow in file order.
    int firstCustom = -1;
    for (int i = 0; i < loaded.Count(); ++i) {
        // The video kind derives from the audio kind, so this one cast finds both.
        const bool custom = dynamic_cast<TAVCustomAudioProfile*>(loaded.Items(i)) != nullptr;
        if (custom && firstCustom < 0) firstCustom = i;
        if (firstCustom >= 0) {
            EXPECT_TRUE(custom) << i;
        }
        if (custom) {
            // Loaded profiles belong to the list they were loaded into, not to some other
            // component.
            EXPECT_EQ(loaded.Items(i)->Owner(), &loaded);
        }
    }
    TAVProfile* last = loaded.Items(loaded.Count() - 1);
    EXPECT_EQ(last->Description(), "我的 [配置]; #1");
    EXPECT_EQ(static_cast<TAVCustomVideoProfile*>(last)->Options()->Values("x264-params"), "keyint=60:min-keyint=30");
}

TEST_F(ProfilesIni, AProfileCountOfZeroLeavesOnlyTheFixedProfiles) {
    AddBuiltinProfiles(list_);
    TMemIniFile ini("");
    // A count of zero is a valid, empty set of custom profiles, unlike a missing count, which is
    // refused.
    ini.WriteInteger(kProfileSection, "ProfileCount", 0);
    list_.LoadCustomProfiles(ini);
    ASSERT_GT(list_.Count(), 0);
    for (int i = 0; i < list_.Count(); ++i)
        EXPECT_EQ(dynamic_cast<TAVCustomAudioProfile*>(list_.Items(i)), nullptr) << i;
}

TEST_F(ProfilesIni, SavingFewerProfilesLeavesTheHigherIndexesInTheFile) {
    TMemIniFile ini("");
    for (const char* name : {"1", "2", "3", "4", "5"}) Add<TAVCustomAudioProfile>(name);
    list_.SaveCustomProfiles(ini);
    // The higher index goes first, because deleting index 3 would move the last profile down.
    delete list_.Items(4);
    delete list_.Items(3);
    // A fixed profile at position 3 of the list gets no keys, hence no "Target3" below.
    Add<TAVDvdProfile>("fixed");
    list_.SaveCustomProfiles(ini);

    EXPECT_EQ(ini.ReadInteger(kProfileSection, "ProfileCount", -1), 3);
    EXPECT_EQ(ini.ReadString(kProfileSection, "Description2", ""), "3");
    // Left from the first save of five. The load below goes by the count of 3 and ignores it.
    EXPECT_EQ(ini.ReadString(kProfileSection, "Description4", ""), "5");
    EXPECT_FALSE(ini.ValueExists(kProfileSection, "Target3"));

    TAVProfileList loaded(nullptr);
    loaded.LoadCustomProfiles(ini);
    EXPECT_EQ(loaded.Count(), 3);
}

TEST_F(ProfilesIni, KindFollowsIsVideo) {
    TMemIniFile ini("");
    TStringList lines;
    // Profile 1 has no "IsVideo1" key, and that makes it an audio profile.
    lines.SetText("[Profile]\nProfileCount=2\nIsVideo0=1\nFrameWidth0=640\nDescription1=audio only\n");
    ini.SetStrings(lines);
    list_.LoadCustomProfiles(ini);
    ASSERT_EQ(list_.Count(), 2);
    auto* video = dynamic_cast<TAVCustomVideoProfile*>(list_.Items(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->FrameWidth(), 640);
    EXPECT_EQ(dynamic_cast<TAVCustomVideoProfile*>(list_.Items(1)), nullptr);
    EXPECT_EQ(list_.Items(1)->Description(), "audio only");
}

// "ProfileCount" is the file's last key: a file without it, or with fewer
// profiles than it counts, was cut short or is no profile list.
TEST_F(ProfilesIni, AFileThatDoesNotReadWholeReplacesNothing) {
    // The inflated count has keys for profiles 0 and 1 and none from 2 on; the last case has a gap
    // at 1. Both must be refused although some of their profiles could be read.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"cut before the count", "[Profile]\nDescription0=kept?\nIsVideo0=1\nFrameWidth0=64"},
        {"another file", "[Other]\nProfileCount=1\nDescription0=x\n"},
        {"a count that is no number", "[Profile]\nDescription0=x\nProfileCount=many\n"},
        {"a negative count", "[Profile]\nDescription0=x\nProfileCount=-3\n"},
        {"an inflated count", "[Profile]\nProfileCount=2000000000\nIsVideo0=1\nDescription1=audio only\n"},
        {"a profile missing below the count", "[Profile]\nDescription0=a\nDescription2=c\nProfileCount=3\n"},
    };
    AddBuiltinProfiles(list_);
    Add<TAVCustomAudioProfile>("mine");
    const Names before = Descriptions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const String file = TestFolder() + "Profiles.ini";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before it is read.
        std::ofstream(file.ToUtf8(), std::ios::binary) << c.text;
        const TMemIniFile ini(file);
        try {
            list_.LoadCustomProfiles(ini);
            // Unlike FAIL this does not return, so the list is still compared and the other cases
            // still run.
            ADD_FAILURE() << "read";
        } catch (const EIniFileException& error) {
            EXPECT_NE(error.Message().find(file), String::npos) << error.Message().ToUtf8();
        }
        // The list is shared by the cases, so it must be intact after each one, with "mine" still
        // in it.
        EXPECT_EQ(Descriptions(), before);
    }
}

} // namespace
