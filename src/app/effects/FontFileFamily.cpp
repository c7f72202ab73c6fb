/*
 * Has fontconfig scan a font file and copies out the first family name.
 */
#include "app/effects/FontFileFamily.h"

#include <fontconfig/fontconfig.h>

String FontFileFamily(const String& path) {
    const std::string file = path.ToUtf8();
    int faces = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &faces);
    if (!pattern) return {};
    FcChar8* family = nullptr;
    String result;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
        result = String(reinterpret_cast<const char*>(family));
    // The family text belongs to the pattern, so result must hold its copy before this.
    FcPatternDestroy(pattern);
    return result;
}
