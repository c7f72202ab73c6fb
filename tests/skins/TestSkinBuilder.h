#pragma once
// Skins of our own, written at test time: an options text "Options.dat"
// (CRLF lines) beside its image files, drawn here by code, so that the tests
// of skin loading, recolouring and painting never depend on a skin made
// elsewhere. One skin can be written three ways: as a folder, packed into an
// ".asz" archive (through TSkinPacker) and as the packed bytes of a skin
// stored with a manager.
//
// The skin holds one example of every kind of value a loader reads:
//   GLOBALINFO   the master bitmap's name, the version, author (UTF-8) and
//                description, the title and border values, shadow values,
//                title-button margins and BIKEEPHUE; check-box glyphs in "@"
//                form; title-button images (close and maximize in the master
//                bitmap, minimize and the close button's glow as PNG files of
//                their own); a form shadow (EXBORDER) as a two-image PNG.
//   BUTTON       every section value (colours, contours, glow, gradients,
//                transparency, STATES 3, Booleans); a "^" border with a mask
//                row; "~" textures.
//   BUTTON_HUGE  PARENTCLASS BUTTON, no colours of its own; its own "^" border.
//   EDIT         a "#" border; SELECTION a "^" border given by BorderWidth
//                and STATES 1; MENUITEM an old-style ".bmp" value (a BMP file
//                in its own name's letter case); WEBBUTTON a child of BUTTON.
//   FORM         two JPEG values: a 1000 x 900 photograph (a pattern) and a
//                small one (a texture image).
//   CYCLEA/B     two sections naming each other as PARENTCLASS.
// The master bitmap (24 or 32 bits) draws every state image in a colour of
// its own, with key-coloured (0xFF00FF) corner pixels and grey mask rows; in
// the 32-bit file the key pixels are 0x00FF00FF and the others opaque, as a
// load makes of the 24-bit one, so both load to the same pixels. Textures are
// checker boards.
//
// The scaled skin (Scaled) adds sections and "^", "@" and "~" images cut
// from a 2048 x 2048 master bitmap up to 300 sections and 2,000 images, for
// benchmarks.
//
//   const TTestSkin skin = MakeTestSkin({.MasterBits = 24});
//   WriteSkinFolder(skin, folder);                 // folder/TestSkin/Options.dat ...
//   WritePackedSkin(skin, folder);                 // folder/TestSkin.asz
//   StoreTestSkin(skin, *manager.InternalSkins->Add());
//
// Files are named in mixed case; the options name the master bitmap and the
// files of "!" values in capitals, as skins do (an archive entry is found by
// its upper-cased name, a folder's file by its name in any letter case).
//
// What a test compares against comes back in TTestSkin: the options text, the
// files, the sections in order and every image value with the fields a load
// must give it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SkinPacker.h"
#include "platform/rtl/Geometry.h"
#include "skins/SkinData.h"

class TsStoredSkin;

namespace skintest {

struct TTestSkinSettings {
    // The skin's folder name, archive name without ".asz" and stored name.
    std::string Name = "TestSkin";
    // GLOBALINFO's VERSION as written.
    std::string Version = "7.50";
    // The master bitmap's file: 24 or 32 bits a pixel.
    int MasterBits = 32;
    // GLOBALINFO's BIKEEPHUE: 0, 1 or 2.
    int KeepHue = 0;
    // The benchmark's skin: a 2048 x 2048 master bitmap, 300 sections, 2,000 images.
    bool Scaled = false;
};

// One image value of the options and what a load makes of it: R in the
// master bitmap, or (for a file of its own) the file's bounds.
struct TTestSkinImage {
    std::string Section, Key, Value; // as written
    std::string File;                // the image's own file; empty inside the master bitmap
    TRect R;
    int ImageCount = 1, MaskType = 0, DrawMode = 0, BorderWidth = 0;
    int WL = 0, WT = 0, WR = 0, WB = 0;
    TacImgType ImgType = itisaBorder;
    int CornerType = 0;
};

// One JPEG value; Pattern: at least 900000 pixels (it stays a pattern, else
// it becomes a texture image).
struct TTestSkinJpeg {
    std::string Section, Key, File;
    int Width = 0, Height = 0;
    bool Pattern = false;
};

struct TTestSkinFile {
    std::string Name;
    TPackerBytes Bytes;
};

struct TTestSkin {
    TTestSkinSettings Settings;
    std::string Options;              // the options text, as written
    std::string MasterName;           // the master bitmap's file name
    int MasterWidth = 0, MasterHeight = 0;
    std::vector<uint32_t> MasterPixels; // 0xAARRGGBB rows top down, as a load gives them
    std::vector<TTestSkinFile> Files; // the image files, the master bitmap first
    std::vector<std::string> Sections; // in the order written
    std::vector<TTestSkinImage> Images; // in the order written (section by section, key by key)
    std::vector<TTestSkinJpeg> Jpegs;

    const TTestSkinImage* Image(const std::string& section, const std::string& key) const;
    const TTestSkinFile* File(const std::string& name) const;
};

TTestSkin MakeTestSkin(const TTestSkinSettings& settings = {});

// How the archive is laid out.
enum class TTestSkinPacking {
    Plain,             // master bitmap, "Options.dat", the other files, each deflated
    CapitalOptions,    // the same with the options entry named "OPTIONS.DAT"
    StraddlingTrailer, // the master bitmap's zlib trailer straddles the reader's first
                       // 131072-byte input piece (not for the scaled skin: throws)
};

// The ".asz" bytes; Streams, when given, receives where each entry's zlib stream lies.
TPackerBytes PackTestSkin(const TTestSkin& skin, TTestSkinPacking packing = TTestSkinPacking::Plain,
                          std::vector<TSkinPacker::TStreamSpan>* streams = nullptr);

// Writes Directory/<Name>/ with "Options.dat" and the files; returns that folder.
std::filesystem::path WriteSkinFolder(const TTestSkin& skin, const std::filesystem::path& directory);
// Writes Directory/<Name>.asz; returns its path.
std::filesystem::path WritePackedSkin(const TTestSkin& skin, const std::filesystem::path& directory,
                                      TTestSkinPacking packing = TTestSkinPacking::Plain);
// Names Stored after the skin and gives it the plain archive's bytes.
void StoreTestSkin(const TTestSkin& skin, TsStoredSkin& stored);

} // namespace skintest
