// Skins stored with a skin manager and the manager's stored settings travel
// through the component stream and load afterwards.

#include <gtest/gtest.h>

#include <vector>

#include "SkinPacker.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/StoredSkins.h"

namespace {

// Copies the whole stream from its start, whatever its position. The braces pick the vector's
// range constructor, since pointers do not convert to uint8_t.
std::vector<uint8_t> BytesOf(TMemoryStream& stream) {
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return {data, data + stream.Size()};
}

// Writes one manager, reads it into a fresh one and compares them setting by setting. Then it
// activates the copy, to show that the stored bytes are still a skin that loads.
TEST(StoredSkins, TravelWithTheManagerThroughTheComponentStream) {
    TsSkinManager written(nullptr);
    written.SetName(u"Skins");
    // Left inactive, so the copy reads back inactive and loading becomes a step of its own at the
    // end.
    written.SetActive(false);
    written.SetSkinName(u"蓝色 主题");
    written.SetSkinDirectory(u"../Skins");
    written.SetHueOffset(120);
    written.SetSaturation(-40);
    written.SetExtendedBorders(true);
    written.SetSkinningRules(TacSkinningRules{srStdForms});
    // MYBUTTON appears only here and not in the packed skin, so finding it after the load shows
    // that the common sections were added to the skin's own.
    written.CommonSections()->SetText(u"[MYBUTTON]\nPARENTCLASS=BUTTON\n");
    written.AnimEffects->SkinChanging->Time = 250;
    written.AnimEffects->SkinChanging->Mode = atAero;
    written.AnimEffects->BlendOnMoving->Active = true;
    written.AnimEffects->BlendOnMoving->BlendValue = 90;
    written.AnimEffects->Buttons->Events = TacBtnEvents{beMouseDown};
    written.Effects->AllowAeroBluring = false;
    written.ThirdParty->SetList(4, u"TMyCombo\nTOtherCombo");
    written.SetSkinnedPopups(false);
    TsStoredSkin* stored = written.InternalSkins()->Add();
    stored->SetName(u"蓝色 主题");
    stored->Version = 7.52;
    stored->Author = u"作者";
    stored->BorderColor = 0x123456;
    stored->Shadow1Blur = 3;
    stored->MasterBitmap()->SetSize(3, 2);
    // A skin with nothing but an options text; its BUTTON colour of 255 is what the last checks
    // look for.
    const TPackerBytes packed =
        TSkinPacker().Add("Options.dat", "[GLOBALINFO]\r\nVERSION=7.52\r\n[BUTTON]\r\nCOLOR=255\r\n").Bytes();
    stored->PackedData.WriteBuffer(packed.data(), int64_t(packed.size()));
    // A second skin with no packed data, to see that an empty stream survives the trip as empty.
    written.InternalSkins()->Add()->SetName(u"Empty");

    TMemoryStream stream;
    WriteComponent(stream, &written);
    // Writing leaves the position at the end, so reading needs the rewind.
    stream.SetPosition(0);
    TsSkinManager read(nullptr);
    int listChanges = 0;
    read.OnSkinListChanged = [&](TObject*) { ++listChanges; };
    ReadComponent(stream, &read);

    EXPECT_EQ(read.SkinName(), written.SkinName());
    EXPECT_EQ(read.SkinDirectory(), written.SkinDirectory());
    EXPECT_EQ(read.HueOffset(), 120);
    EXPECT_EQ(read.Saturation(), -40);
    EXPECT_TRUE(read.StoredExtendedBorders());
    EXPECT_FALSE(read.Active());
    EXPECT_EQ(read.SkinningRules(), TacSkinningRules{srStdForms});
    EXPECT_EQ(read.CommonSections()->Text(), written.CommonSections()->Text());
    EXPECT_EQ(read.AnimEffects->SkinChanging->Time, 250);
    EXPECT_EQ(read.AnimEffects->SkinChanging->Mode, atAero);
    EXPECT_TRUE(read.AnimEffects->BlendOnMoving->Active);
    EXPECT_EQ(read.AnimEffects->BlendOnMoving->BlendValue, 90);
    EXPECT_EQ(read.AnimEffects->Buttons->Events, TacBtnEvents{beMouseDown});
    // Never set above, so it must come back with the value a new manager has.
    EXPECT_EQ(read.AnimEffects->Minimizing->Time, 200) << "defaults stay";
    EXPECT_FALSE(read.Effects->AllowAeroBluring);
    EXPECT_EQ(read.ThirdParty->List(4), String(u"TMyCombo\nTOtherCombo"));
    EXPECT_FALSE(read.SkinnedPopups());
    // Only that the event fires is required, not how often.
    EXPECT_GT(listChanges, 0);
    ASSERT_EQ(read.InternalSkins()->Count(), 2);
    EXPECT_EQ(read.InternalSkins()->IndexOf(u"Empty"), 1);
    // Names are matched with regard to case.
    EXPECT_EQ(read.InternalSkins()->IndexOf(u"empty"), -1);
    const TsStoredSkin& copy = *read.InternalSkins()->Items(0);
    EXPECT_EQ(copy.Name(), stored->Name());
    EXPECT_DOUBLE_EQ(copy.Version, 7.52);
    EXPECT_EQ(copy.Author, stored->Author);
    EXPECT_EQ(copy.BorderColor, 0x123456);
    EXPECT_EQ(copy.Shadow1Blur, 3);
    EXPECT_EQ(copy.MasterBitmap()->Width(), 3);
    // The cast is only there because BytesOf takes a non-const stream; it reads and changes
    // nothing.
    EXPECT_EQ(BytesOf(const_cast<TMemoryStream&>(copy.PackedData)), packed);
    EXPECT_EQ(read.InternalSkins()->Items(1)->PackedData.Size(), 0);

    // The skin directory does not hold it: the stored skin loads.
    read.SetSkinDirectory(u"/nonexistent-skins");
    // The colour shifts of 120 and -40 are taken out before the load, so that the colour can be
    // compared with the 255 in the options text.
    read.SetHueOffset(0);
    read.SetSaturation(0);
    read.SetActive(true);
    const int button = read.GetSkinIndex(u"BUTTON");
    // Stops the test on a missing section, because the index is used as a subscript next.
    ASSERT_GE(button, 0);
    EXPECT_EQ(read.gd[size_t(button)].Color, 255);
    EXPECT_GE(read.GetSkinIndex(u"MYBUTTON"), 0);
}

// Copies between two items of one collection, the packed bytes included.
TEST(StoredSkins, AssignCopiesEverything) {
    TsSkinManager manager(nullptr);
    TsStoredSkin* source = manager.InternalSkins()->Add();
    source->SetName(u"A");
    source->Shadow1Color = 7;
    source->Shadow1Offset = 2;
    source->Shadow1Transparency = 30;
    source->Description = u"说明";
    // Four bytes are enough here, as the test compares only the size and never loads them as a
    // skin.
    source->PackedData.WriteBuffer("ASzf", 4);
    TsStoredSkin* target = manager.InternalSkins()->Add();
    target->Assign(source);
    EXPECT_EQ(target->Name(), String(u"A"));
    EXPECT_EQ(target->Shadow1Color, 7);
    EXPECT_EQ(target->Shadow1Offset, 2);
    EXPECT_EQ(target->Shadow1Transparency, 30);
    EXPECT_EQ(target->Description, source->Description);
    EXPECT_EQ(target->PackedData.Size(), 4);
    // Both items are now called "A", and the search answers with the first.
    EXPECT_EQ(manager.InternalSkins()->IndexOf(u"A"), 0);
}

} // namespace
