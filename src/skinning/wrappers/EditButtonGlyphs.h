#pragma once
// The edit buttons' glyphs: five 48 x 16 images (normal, hot, pressed side by
// side) in the order of EditButtonGlyphNames, loaded from the program's images
// at start-up (SkinningUnits.h). A missing image raises the resource's error:
// the glyphs are part of the program.

class TsAlphaImageList;

extern TsAlphaImageList* EditButtonGlyphs;
extern const char16_t* const EditButtonGlyphNames[5];
void LoadEditButtonGlyphs();
void FreeEditButtonGlyphs();
