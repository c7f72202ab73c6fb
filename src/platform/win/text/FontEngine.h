#pragma once
// Where fonts come from. A face answers integer metrics, advances and glyph
// coverage for one size and style; everything above it (runs, alignment,
// rotation, layout, compositing) is the text layer's own code.
//
// Three faces are built in and need nothing else: the test face (fixed
// metrics, every glyph a box), a "Marlett" symbol face drawn from our own
// shapes, and a "Webdings" face with the window buttons of those shapes
// ('0' minimize, '1' maximize, '2' restore, 'r' close) and nothing else.
// Every other name goes to the installed engine (the Qt backend); without
// one, every name answers the test face. The engine also orders the
// characters of a line for display (bidirectional text); without one a line
// shows in its logical order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/win/Types.h"

// The built-in deterministic face: ascent 12, descent 4, no leading; advance
// 8, or 16 for East Asian wide and full-width characters; every visible glyph
// a solid box inset by one pixel, never antialiased.
inline constexpr char16_t kTestFaceName[] = u"Ostrel Test Box";
inline constexpr char16_t kSymbolFaceName[] = u"Marlett";
inline constexpr char16_t kWebdingsFaceName[] = u"Webdings";

struct TFaceMetrics {
    int height = 0; // ascent + descent
    int ascent = 0, descent = 0;
    int internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int underlinePosition = 1;  // below the baseline, pixels
    int strikeOutPosition = 3;  // above the baseline, pixels
    int lineThickness = 1;
    bool fixedPitch = false;
    bool vector = true;         // an outline face (TMPF_VECTOR | TMPF_TRUETYPE)
    String family;              // as GetTextFaceW answers it
};

// A glyph's coverage (0..255) relative to the pen on the baseline: the mask's
// top-left pixel lies at (left, top), top negative above the baseline.
struct TGlyphMask {
    int left = 0, top = 0, width = 0, height = 0;
    const uint8_t* coverage = nullptr; // rows top down, Stride apart
    // Bytes from a row to the next; 0: Width. A multiple of kGlyphBlock says
    // the rows are padded with zeros to whole blocks, which drawing merges a
    // block at a time.
    int stride = 0;
    int Stride() const noexcept { return stride ? stride : width; }
};
inline constexpr int kGlyphBlock = 16;

class IFontFace {
public:
    IFontFace() noexcept;
    virtual ~IFontFace() = default;
    // Tells this face from every other of the process, one freed before too.
    uint64_t Serial() const noexcept { return serial_; }
    virtual const TFaceMetrics& Metrics() const noexcept = 0;
    // The advance of a character, falling back per character to another face
    // when this one lacks it. Cached: no allocation once a character was seen.
    virtual int Advance(char32_t ch) = 0;
    // The sum of Text's advances, a surrogate pair one character. A face may
    // answer it faster than character by character.
    virtual int Width(std::u16string_view text);
    // The glyph of a character, empty for one that draws nothing. The mask
    // lives as long as the face.
    virtual TGlyphMask Glyph(char32_t ch) = 0;

private:
    const uint64_t serial_;
};

struct TFontRequest {
    String face;         // as given; empty for the interface family
    int emHeight = 12;   // pixels, > 0 (lfHeight < 0)
    int cellHeight = 0;  // pixels; when > 0 the em height is chosen so ascent + descent fit it
    int weight = 400;
    bool italic = false;
    bool antialiased = true;
};

// A line as it shows from the left: its units reordered by the
// bidirectional algorithm, the characters of right-to-left runs mirrored
// ("(" shows as ")"). From holds the logical unit of each shown unit.
struct TShownLine {
    std::u16string text;
    std::vector<size_t> from;
};

class IFontEngine {
public:
    virtual ~IFontEngine() = default;
    // Never null: an unknown family answers the interface family.
    virtual std::shared_ptr<IFontFace> Resolve(const TFontRequest& request) = 0;
    virtual String InterfaceFamily() = 0;
    // A line in display order, read right to left (the paragraph's
    // direction) when asked; nothing from an engine that keeps the logical
    // order.
    virtual std::optional<TShownLine> ShownLine(std::u16string_view /*line*/, bool /*rightToLeft*/) {
        return std::nullopt;
    }
};

void SetFontEngine(std::shared_ptr<IFontEngine> engine);
std::shared_ptr<IFontEngine> FontEngine();
// Changes whenever an engine is installed or removed; fonts re-resolve then.
uint32_t FontEngineGeneration() noexcept;

// The built-in faces and the engine's, by the request's name.
std::shared_ptr<IFontFace> ResolveFace(const TFontRequest& request);
