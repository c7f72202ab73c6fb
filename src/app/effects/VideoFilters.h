#pragma once
// The video effects a user stacks on a conversion. Each knows its caption in
// the wizard's list and its FFmpeg filter text; the wizard's list owns them
// and joins their texts with JoinVideoFilters.

#include "platform/rtl/Persistent.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/ui/Colors.h"

class TAVFilter : public TPersistent {
    RTL_CLASS(TAVFilter, TPersistent);

public:
    virtual String GetFilterString() const = 0;
    virtual String GetCaption() const = 0;
    // The effect's dialog, empty with its defaults or showing the effect's
    // values; on OK the effect takes the dialog's values. True on OK.
    virtual bool ExecuteNew() = 0;
    virtual bool ExecuteEdit() = 0;
};

// A picture overlaid on every frame at X, Y.
class TLogoFilter : public TAVFilter {
    RTL_CLASS(TLogoFilter, TAVFilter);

public:
    String GetFilterString() const override;
    String GetCaption() const override { return u"Logo Filter"; }
    bool ExecuteNew() override;
    bool ExecuteEdit() override;

    int X() const { return x_; }
    void SetX(int value) { x_ = value; }
    int Y() const { return y_; }
    void SetY(int value) { y_ = value; }
    const String& LogoFile() const { return logoFile_; }
    void SetLogoFile(const String& value) { logoFile_ = value; }

private:
    int x_ = 0, y_ = 0;
    String logoFile_;
};

// A text drawn as typed, its line breaks included, in the font of a file.
class TOverlayTextFilter : public TAVFilter {
    RTL_CLASS(TOverlayTextFilter, TAVFilter);

public:
    String GetFilterString() const override;
    String GetCaption() const override { return u"Overlay Text Filter"; }
    bool ExecuteNew() override;
    bool ExecuteEdit() override;

    const String& Text() const { return text_; }
    void SetText(const String& value) { text_ = value; }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int value) { fontSize_ = value; }
    int X() const { return x_; }
    void SetX(int value) { x_ = value; }
    int Y() const { return y_; }
    void SetY(int value) { y_ = value; }
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor value) { fontColor_ = value; }
    TColor BgColor() const { return bgColor_; }
    void SetBgColor(TColor value) { bgColor_ = value; }
    const String& FontFile() const { return fontFile_; }
    void SetFontFile(const String& value) { fontFile_ = value; }

private:
    String text_;
    int fontSize_ = 0, x_ = 0, y_ = 0;
    TColor fontColor_ = 0, bgColor_ = 0;
    String fontFile_;
};

// Subtitles of a file burned into the picture, in the font of a file.
class TSubtitleFilter : public TAVFilter {
    RTL_CLASS(TSubtitleFilter, TAVFilter);

public:
    String GetFilterString() const override;
    String GetCaption() const override { return u"Hard Subtitle Filter"; }
    bool ExecuteNew() override;
    bool ExecuteEdit() override;

    const String& SubtitleFile() const { return subtitleFile_; }
    void SetSubtitleFile(const String& value) { subtitleFile_ = value; }
    const String& FontFile() const { return fontFile_; }
    void SetFontFile(const String& value) { fontFile_ = value; }
    // The subtitle file's character set; "" when it is UTF-8.
    const String& CodePage() const { return codePage_; }
    void SetCodePage(const String& value) { codePage_ = value; }
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor value) { fontColor_ = value; }

private:
    String subtitleFile_, fontFile_, codePage_;
    TColor fontColor_ = 0;
};

// Flips, a turn and a filled box, applied in that order.
class TVideoStdFilter : public TAVFilter {
    RTL_CLASS(TVideoStdFilter, TAVFilter);

public:
    String GetFilterString() const override;
    String GetCaption() const override { return u"Standar Filters"; }
    bool ExecuteNew() override;
    bool ExecuteEdit() override;

    bool VerticalFilp() const { return verticalFlip_; }
    void SetVerticalFilp(bool value) { verticalFlip_ = value; }
    bool HorizontalFilip() const { return horizontalFlip_; }
    void SetHorizontalFilip(bool value) { horizontalFlip_ = value; }
    bool Negate() const { return negate_; }
    void SetNegate(bool value) { negate_ = value; }
    bool Rotate() const { return rotate_; }
    void SetRotate(bool value) { rotate_ = value; }
    bool DrawBox() const { return drawBox_; }
    void SetDrawBox(bool value) { drawBox_ = value; }
    // 0 to 7: the transposition of that code (2 turns a picture a quarter
    // counter-clockwise; 4 to 7 turn only a portrait picture); any other
    // value: degrees clockwise, in a frame that holds the whole turned picture.
    int Degree() const { return degree_; }
    void SetDegree(int value) { degree_ = value; }
    int BX() const { return bx_; }
    void SetBX(int value) { bx_ = value; }
    int BY() const { return by_; }
    void SetBY(int value) { by_ = value; }
    int BWidth() const { return bWidth_; }
    void SetBWidth(int value) { bWidth_ = value; }
    int BHeight() const { return bHeight_; }
    void SetBHeight(int value) { bHeight_ = value; }
    // A colour name FFmpeg knows ("Red", "Navy", ...).
    const String& BColor() const { return bColor_; }
    void SetBColor(const String& value) { bColor_ = value; }

private:
    bool verticalFlip_ = false, horizontalFlip_ = false, negate_ = false, rotate_ = false, drawBox_ = false;
    int degree_ = 0, bx_ = 0, by_ = 0, bWidth_ = 0, bHeight_ = 0;
    String bColor_;
};
