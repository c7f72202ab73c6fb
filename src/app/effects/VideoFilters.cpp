/*
 * Turns the stored settings of the video effects into FFmpeg filter text and publishes their
 * properties by name. File names and free text pass through FilterOptionValue, so their special
 * characters do not break the graph. The logo returns a small graph with link labels, the others
 * return plain filters. JoinVideoFilters relies on that difference when it links the effects
 * together.
 */
#include "app/effects/VideoFilters.h"

#include <vector>

#include "app/effects/FontFileFamily.h"
#include "app/effects/VideoFilterText.h"
#include "engine/AVUtils.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"

namespace {

// A colour as FFmpeg's "0xRRGGBB" followed by Alpha.
String FilterColour(TColor colour, const char16_t* alpha) {
    // TColor keeps red in the low byte, while FFmpeg wants it first. Yellow is 0x00FFFF as a
    // TColor; swapped and with alpha "FF" it becomes 0xFFFF00FF.
    return u"0x" + IntToHex(int(SwapRB(uint32_t(colour))), 6) + alpha;
}

// Every line break of a memo (CR LF, or a lone CR or LF) as one LF.
String UnixLineBreaks(const String& text) {
    String result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            result += u'\n';
            // Skips the LF of a CR LF pair, which would otherwise give two breaks. The length test
            // covers a CR at the very end.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

RTL_PUBLISHED_NONE(TAVFilter);

RTL_PUBLISHED(TLogoFilter, c) {
    using T = TLogoFilter;
    c.Property("X", &T::X, &T::SetX);
    c.Property("Y", &T::Y, &T::SetY);
    c.Property("LogoFile", &T::LogoFile, &T::SetLogoFile);
}

RTL_PUBLISHED(TOverlayTextFilter, c) {
    using T = TOverlayTextFilter;
    c.Property("Text", &T::Text, &T::SetText);
    c.Property("FontSize", &T::FontSize, &T::SetFontSize);
    c.Property("X", &T::X, &T::SetX);
    c.Property("Y", &T::Y, &T::SetY);
    c.Property("FontColor", &T::FontColor, &T::SetFontColor).OfType(TColorTypeInfo());
    c.Property("BgColor", &T::BgColor, &T::SetBgColor).OfType(TColorTypeInfo());
    c.Property("FontFile", &T::FontFile, &T::SetFontFile);
}

RTL_PUBLISHED(TSubtitleFilter, c) {
    using T = TSubtitleFilter;
    c.Property("SubtitleFile", &T::SubtitleFile, &T::SetSubtitleFile);
    c.Property("FontFile", &T::FontFile, &T::SetFontFile);
    c.Property("CodePage", &T::CodePage, &T::SetCodePage);
    c.Property("FontColor", &T::FontColor, &T::SetFontColor).OfType(TColorTypeInfo());
}

RTL_PUBLISHED(TVideoStdFilter, c) {
    using T = TVideoStdFilter;
    c.Property("VerticalFilp", &T::VerticalFilp, &T::SetVerticalFilp);
    c.Property("HorizontalFilip", &T::HorizontalFilip, &T::SetHorizontalFilip);
    c.Property("Negate", &T::Negate, &T::SetNegate);
    c.Property("Rotate", &T::Rotate, &T::SetRotate);
    c.Property("DrawBox", &T::DrawBox, &T::SetDrawBox);
    c.Property("Degree", &T::Degree, &T::SetDegree);
    c.Property("BX", &T::BX, &T::SetBX);
    c.Property("BY", &T::BY, &T::SetBY);
    c.Property("BWidth", &T::BWidth, &T::SetBWidth);
    c.Property("BHeight", &T::BHeight, &T::SetBHeight);
    c.Property("BColor", &T::BColor, &T::SetBColor);
}

String TLogoFilter::GetFilterString() const {
    // JoinVideoFilters replaces [in] and [out] with the neighbours' links and adds a suffix to
    // [wm]: in the second effect of a list it becomes [wm_1], so two logos do not clash. [in]
    // comes first because overlay draws its second input over its first.
    return u"movie=" + FilterOptionValue(logoFile_) + u" [wm];[in][wm] overlay=" + IntToStr(x_) + u":" +
           IntToStr(y_) + u" [out]";
}

String TOverlayTextFilter::GetFilterString() const {
    // expansion=none stops drawtext from interpreting % sequences, so "%{pts}" is drawn as typed.
    return u"drawtext=fontfile=" + FilterOptionValue(fontFile_) + u":text=" +
           FilterOptionValue(UnixLineBreaks(text_)) + u":expansion=none:x=" + IntToStr(x_) + u":y=" +
           IntToStr(y_) + u":fontsize=" + IntToStr(fontSize_) + u":fontcolor=" + FilterColour(fontColor_, u"FF") +
           u":boxcolor=" + FilterColour(bgColor_, u"00");
}

String TSubtitleFilter::GetFilterString() const {
    String text = u"subtitles=filename=" + FilterOptionValue(subtitleFile_);
    const String codePage = Trim(codePage_);
    if (!codePage.empty()) text += u":charenc=" + FilterOptionValue(codePage);
    // The style's colours are &HAABBGGRR, which is the colour value as it is.
    String style = u"PrimaryColour=&H00" + IntToHex(int(uint32_t(fontColor_) & 0xFFFFFF), 6);
    if (!fontFile_.empty()) {
        // The font is chosen by family name, not by file, so the filter needs both the file's
        // folder and the name the file declares. If no family can be read, the style names no
        // font.
        text += u":fontsdir=" + FilterOptionValue(ExtractFileDir(fontFile_));
        if (const String family = FontFileFamily(fontFile_); !family.empty()) style = u"FontName=" + family + u"," + style;
    }
    // For a family Sans in yellow the style is FontName=Sans,PrimaryColour=&H0000FFFF. Its comma
    // would end the filter in a graph, so the style is quoted as one value.
    return text + u":force_style=" + FilterOptionValue(style);
}

String TVideoStdFilter::GetFilterString() const {
    std::vector<String> effects;
    // The order of these steps is the order of the picture's processing. The box comes before the
    // rotation, so its position refers to the unrotated picture and it turns with it.
    if (verticalFlip_) effects.push_back(u"vflip");
    if (horizontalFlip_) effects.push_back(u"hflip");
    if (drawBox_)
        effects.push_back(u"drawbox=x=" + IntToStr(bx_) + u":y=" + IntToStr(by_) + u":w=" + IntToStr(bWidth_) +
                          u":h=" + IntToStr(bHeight_) + u":color=" + FilterOptionValue(bColor_) + u":t=fill");
    if (rotate_) {
        // The rotation's frame is the turned picture's bounding box.
        const String angle = IntToStr(degree_) + u"*PI/180";
        // 2 gives transpose=2, while 45 gives rotate=angle=45*PI/180 with a matching output size.
        effects.push_back(degree_ >= 0 && degree_ <= 7 ? u"transpose=" + IntToStr(degree_)
                                                       : u"rotate=angle=" + angle + u":ow=rotw(" + angle +
                                                             u"):oh=roth(" + angle + u")");
    }
    // These texts have no link labels, so both flips join as vflip,hflip. With nothing selected
    // the result is empty.
    return JoinVideoFilters(effects);
}
