/*
 * Turns font requests into faces drawn by Qt, measures and renders their characters one at a time,
 * and finds the order in which a line's characters are shown. The engine keeps one face per
 * resolved family and set of request values, under its own mutex. A face caches advances and
 * glyphs of the basic plane in pages that are read without a lock; misses and the other planes go
 * through the face's mutex. Pages and glyphs are published complete and stay until the face is
 * destroyed, so a mask's coverage must not be used after its face is gone.
 */
#include "platform/win/backend/qt/QtFontEngine.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/win/text/CharClasses.h"
#include "platform/win/text/FontEngine.h"

namespace {

QString ToQt(const String& s) { return QString::fromUtf16(s.data(), s.Length()); }
String FromQt(const QString& s) { return String(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

// The family fontconfig picks for Chinese interface text; empty when it picks none.
QString MatchInterfaceFamily() {
    QString family;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"))) {
        // Both substitutions have to be made on the pattern before FcFontMatch.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* name = nullptr;
            // The name belongs to the match, so it is copied before the match is destroyed.
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                family = QString::fromUtf8(reinterpret_cast<const char*>(name));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    return family;
}

// The names the program's forms use for the interface font.
bool IsInterfaceAlias(const String& name) {
    // The empty name is among them, so a request without a face name gets the interface font.
    for (const char16_t* alias : {u"", u"MS Sans Serif", u"Microsoft Sans Serif", u"Tahoma", u"宋体", u"SimSun"})
        if (SameText(name, alias)) return true;
    return false;
}

// A rendered character; empty coverage means it has no ink.
struct TCachedGlyph {
    // In pixels; left and top are counted from the pen position on the baseline, so ink above the
    // baseline has a negative top.
    int left = 0, top = 0, width = 0, height = 0;
    int stride = 0;                 // the width in whole blocks
    std::vector<uint8_t> coverage; // rows padded with zeros
};

class TQtFace : public IFontFace {
public:
    TQtFace(const QString& family, const TFontRequest& request)
        : font_(family), metricsOf_(font_), antialiased_(request.antialiased) {
        // Weights from 600 up become bold. Lighter ones are cut to a multiple of 10 and raised to
        // at least 100: 455 gives 450, 0 gives 100.
        font_.setWeight(request.weight >= 600 ? QFont::Bold : QFont::Weight(std::clamp(request.weight / 10 * 10, 100, 900)));
        font_.setItalic(request.italic);
        font_.setStyleStrategy(request.antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
        font_.setHintingPreference(QFont::PreferFullHinting);
        int em = request.emHeight;
        // A cell height means ascent plus descent, so the em is found by proportion from a probe
        // at 100 pixels. If the probe's cell is 117 high, a request for 20 gives 2000 / 117,
        // rounded to an em of 17. A positive cell height takes precedence over emHeight.
        if (request.cellHeight > 0) {
            constexpr int kProbe = 100;
            font_.setPixelSize(kProbe);
            const QFontMetricsF probe(font_);
            const double cell = probe.ascent() + probe.descent();
            em = cell > 0 ? std::max(1, int(std::lround(request.cellHeight * kProbe / cell))) : request.cellHeight;
        }
        font_.setPixelSize(std::max(1, em));
        // QFontMetrics keeps the font as it was when made, so the one from the initializer list is
        // replaced now that size and style are set.
        metricsOf_ = QFontMetrics(font_);
        const QFontMetrics& fm = metricsOf_;
        metrics_.ascent = fm.ascent();
        metrics_.descent = fm.descent();
        metrics_.height = metrics_.ascent + metrics_.descent;
        // What the cell has beyond the em: a height of 19 with an em of 16 leaves 3.
        metrics_.internalLeading = std::max(0, metrics_.height - em);
        metrics_.externalLeading = std::max(0, fm.leading());
        metrics_.aveCharWidth = fm.averageCharWidth();
        metrics_.maxCharWidth = fm.maxWidth();
        // At least 1, which keeps the underline below the baseline.
        metrics_.underlinePosition = std::max(1, fm.underlinePos());
        metrics_.strikeOutPosition = fm.strikeOutPos();
        metrics_.lineThickness = std::max(1, fm.lineWidth());
        const QFontInfo info(font_);
        metrics_.fixedPitch = info.fixedPitch();
        // The family Qt really uses, which may differ from the one asked for.
        metrics_.family = FromQt(info.family());
    }

    const TFaceMetrics& Metrics() const noexcept override { return metrics_; }

    ~TQtFace() override {
        for (auto& page : pages_) delete page.load();
        // These pages only point to glyphs; the glyphs themselves belong to glyphs_.
        for (auto& page : glyphPages_) delete page.load();
    }

    // Seen characters of the basic plane are read without a lock.
    int Advance(char32_t ch) override {
        if (ch < 0x10000) {
            // The high byte picks the page and the low byte the entry: U+4E2D is entry 0x2D of
            // page 0x4E. An entry of -1 has not been measured yet.
            if (const TPage* page = pages_[ch >> 8].load(std::memory_order_acquire)) {
                const int advance = (*page)[ch & 0xFF].load(std::memory_order_relaxed);
                if (advance >= 0) return advance;
            }
        }
        // Measure and Render are only called with this lock held, so the face's font and metrics
        // serve one thread at a time.
        std::lock_guard lock(mutex_);
        if (ch < 0x10000) {
            TPage* page = pages_[ch >> 8].load(std::memory_order_relaxed);
            if (!page) {
                page = new TPage;
                // Must come before the page is published, or a reader without the lock could take
                // an unset entry for an advance.
                for (auto& advance : *page) advance.store(-1, std::memory_order_relaxed);
                pages_[ch >> 8].store(page, std::memory_order_release);
            }
            // A thread that waited while another measured the same character measures it again and
            // stores the same value.
            const int advance = Measure(ch);
            (*page)[ch & 0xFF].store(advance, std::memory_order_relaxed);
            return advance;
        }
        const auto found = astral_.find(ch);
        if (found != astral_.end()) return found->second;
        return astral_[ch] = Measure(ch);
    }

    // Units outside the surrogate range are whole characters; their cached
    // advances are read in place, anything else goes through Advance.
    int Width(std::u16string_view text) override {
        // The plain sum of the characters' own advances, with no kerning between them; 0 for empty
        // text.
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i];
            if (unit < 0xD800 || unit >= 0xE000) {
                if (const TPage* page = pages_[unit >> 8].load(std::memory_order_acquire)) {
                    const int advance = (*page)[unit & 0xFF].load(std::memory_order_relaxed);
                    if (advance >= 0) {
                        width += advance;
                        continue;
                    }
                }
            }
            size_t units;
            width += Advance(CodePointAt(text, i, units));
            // The loop adds one itself, so a surrogate pair, two units long, adds only one more
            // here.
            i += units - 1;
        }
        return width;
    }

    // Glyphs of the basic plane once rendered are read without a lock, as advances are.
    TGlyphMask Glyph(char32_t ch) override {
        if (ch < 0x10000) {
            if (const TGlyphPage* page = glyphPages_[ch >> 8].load(std::memory_order_acquire))
                if (const TCachedGlyph* glyph = (*page)[ch & 0xFF].load(std::memory_order_acquire))
                    return MaskOf(*glyph);
        }
        std::lock_guard lock(mutex_);
        // Looked up again under the lock, as another thread may have rendered it since the read
        // above.
        auto found = glyphs_.find(ch);
        if (found == glyphs_.end()) found = glyphs_.emplace(ch, Render(ch)).first;
        const TCachedGlyph& g = found->second; // stays where it is: the map's nodes never move
        if (ch < 0x10000) {
            TGlyphPage* page = glyphPages_[ch >> 8].load(std::memory_order_relaxed);
            if (!page) {
                // The braces make each entry null, which readers take as not yet rendered.
                page = new TGlyphPage{};
                glyphPages_[ch >> 8].store(page, std::memory_order_release);
            }
            (*page)[ch & 0xFF].store(&g, std::memory_order_release);
        }
        return MaskOf(g);
    }

private:
    // The mask points into the cached coverage and does not own it.
    static TGlyphMask MaskOf(const TCachedGlyph& g) noexcept {
        if (g.coverage.empty()) return TGlyphMask{};
        return TGlyphMask{g.left, g.top, g.width, g.height, g.coverage.data(), g.stride};
    }

    int Measure(char32_t ch) const { return metricsOf_.horizontalAdvance(QString::fromUcs4(&ch, 1)); }

    TCachedGlyph Render(char32_t ch) const {
        const QString text = QString::fromUcs4(&ch, 1);
        const QRect bounds = metricsOf_.boundingRect(text);
        if (bounds.isEmpty()) return TCachedGlyph{};
        // Room on each side for ink outside the box the metrics give: a box of 10 by 12 is drawn
        // in an image of 14 by 16. Ink beyond that is lost.
        constexpr int kPad = 2;
        TCachedGlyph glyph{bounds.left() - kPad, bounds.top() - kPad, bounds.width() + 2 * kPad,
                           bounds.height() + 2 * kPad, 0, {}};
        QImage image(glyph.width, glyph.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // Ends with this block, before the image's pixels are read.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, antialiased_);
            painter.setFont(font_);
            painter.setPen(Qt::white);
            // The pen is placed so that image pixel (x, y) lies at (left + x, top + y) from it.
            painter.drawText(QPoint(-glyph.left, -glyph.top), text);
        }
        // The coverage is kept cut to the ink, so that drawing merges no empty margin.
        QRect ink;
        for (int y = 0; y < glyph.height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < glyph.width; ++x)
                if (qAlpha(row[x]) != 0) ink |= QRect(x, y, 1, 1);
        }
        if (ink.isEmpty()) return TCachedGlyph{};
        // The ink's place in the image is added to the image's offset: a left of -1 with ink from
        // column 3 gives 2.
        glyph.left += ink.left(), glyph.top += ink.top(), glyph.width = ink.width(), glyph.height = ink.height();
        // Rounded up to whole blocks: with blocks of 8, a width of 9 gives 16 and a width of 8
        // stays 8.
        glyph.stride = (glyph.width + kGlyphBlock - 1) / kGlyphBlock * kGlyphBlock;
        glyph.coverage.assign(size_t(glyph.stride) * size_t(glyph.height), 0);
        for (int y = 0; y < glyph.height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(ink.top() + y)) + ink.left();
            for (int x = 0; x < glyph.width; ++x) glyph.coverage[size_t(y) * glyph.stride + x] = uint8_t(qAlpha(row[x]));
        }
        return glyph;
    }

    QFont font_;
    QFontMetrics metricsOf_;
    bool antialiased_;
    TFaceMetrics metrics_;
    // Guards both maps and the filling of the pages.
    std::mutex mutex_;
    using TPage = std::array<std::atomic<int>, 256>;
    std::array<std::atomic<TPage*>, 256> pages_{};
    // Advances of the characters from U+10000 up.
    std::unordered_map<char32_t, int> astral_;
    // Owns the glyphs of all planes. Nothing may be erased from it while the face lives, as
    // glyphPages_ and the masks handed out point into its nodes.
    std::unordered_map<char32_t, TCachedGlyph> glyphs_;
    using TGlyphPage = std::array<std::atomic<const TCachedGlyph*>, 256>;
    std::array<std::atomic<TGlyphPage*>, 256> glyphPages_{};
};

// Qt's layout of Line decides the order: each character cluster goes where
// its leftmost glyph lies; a cluster without a glyph stays beside the one
// before it.
TShownLine ShownByQt(std::u16string_view line, bool rightToLeft) {
    const QString text = QString::fromUtf16(line.data(), qsizetype(line.size()));
    // Laid out in the application's default font; only the order of the positions is used, not the
    // positions themselves.
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();

    struct TCluster {
        int start, end;
        qreal x;
        bool rightToLeft;
    };
    std::vector<TCluster> clusters;
    // A cluster without a glyph at the very start takes position 0 and the line's direction from
    // here.
    TCluster previous{0, 0, 0, rightToLeft};
    for (int start = 0; start < text.size();) {
        // Goes forward by at least one unit, so the loop ends even if the layout has no further
        // cursor position. A letter and its combining mark form one cluster.
        const int end = std::max(start + 1, layout.nextCursorPosition(start));
        TCluster cluster{start, end, previous.x, previous.rightToLeft};
        bool placed = false;
        for (const QGlyphRun& run : layout.glyphRuns(start, end - start))
            for (const QPointF& at : run.positions())
                if (!placed || at.x() < cluster.x) {
                    // The first glyph replaces the position taken over from the previous cluster;
                    // later ones only if they lie further left.
                    cluster.x = at.x(), cluster.rightToLeft = run.isRightToLeft();
                    placed = true;
                }
        clusters.push_back(cluster);
        previous = cluster;
        start = end;
    }
    // Clusters on one glyph (a ligature) keep their run's order.
    std::stable_sort(clusters.begin(), clusters.end(), [](const TCluster& a, const TCluster& b) {
        if (a.x != b.x) return a.x < b.x;
        // In a right-to-left run the later character stands further left: of two clusters at the
        // same x starting at 3 and 4, the one at 4 comes first. Other ties keep the order of the
        // text, as the sort is stable.
        return a.rightToLeft && b.rightToLeft && a.start > b.start;
    });
    TShownLine shown;
    shown.text.reserve(line.size());
    shown.from.reserve(line.size());
    for (const TCluster& cluster : clusters)
        for (int i = cluster.start; i < cluster.end; ++i) {
            const QChar ch = text[i];
            // An opening bracket in a right-to-left run is shown as a closing one. Halves of a
            // surrogate pair are left alone, and units within a cluster keep their order.
            const bool mirrored = cluster.rightToLeft && !ch.isSurrogate();
            shown.text.push_back(mirrored ? char16_t(ch.mirroredChar().unicode()) : char16_t(ch.unicode()));
            // Leads from each shown unit back to its index in the line.
            shown.from.push_back(size_t(i));
        }
    return shown;
}

class TQtFontEngine : public IFontEngine {
public:
    // Fontconfig's first match reads its configuration and caches (about
    // 15 ms): it runs beside the rest of the start-up, not inside the first
    // window's creation.
    TQtFontEngine() : interfaceMatch_(std::async(std::launch::async, MatchInterfaceFamily)) {}

    std::shared_ptr<IFontFace> Resolve(const TFontRequest& request) override {
        std::lock_guard lock(mutex_);
        const QString family = FamilyFor(request.face);
        // The key holds the resolved family, so names that lead to the same font, such as Tahoma
        // and SimSun, share a face. Faces stay until the engine goes.
        auto key = std::make_tuple(family, request.emHeight, request.cellHeight, request.weight, request.italic,
                                   request.antialiased);
        auto& face = faces_[key];
        if (!face) face = std::make_shared<TQtFace>(family, request);
        return face;
    }

    String InterfaceFamily() override {
        std::lock_guard lock(mutex_);
        return FromQt(Interface());
    }

    std::optional<TShownLine> ShownLine(std::u16string_view line, bool rightToLeft) override {
        // Works on locals alone, so the engine's mutex is not needed.
        return ShownByQt(line, rightToLeft);
    }

private:
    const QString& Interface() {
        // True only until the first call, as get() leaves the future invalid. That call waits for
        // fontconfig if it is still busy, and falls back to Qt's general font if it found nothing.
        // Callers hold mutex_.
        if (interfaceMatch_.valid()) {
            interface_ = interfaceMatch_.get();
            if (interface_.isEmpty()) interface_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        }
        return interface_;
    }

    QString FamilyFor(const String& name) {
        // Checked before the installed fonts, so these names give the interface font even where a
        // family of that name exists.
        if (IsInterfaceAlias(name)) return Interface();
        const QString family = ToQt(name);
        return QFontDatabase::hasFamily(family) ? family : Interface();
    }

    std::mutex mutex_;
    // Comes from std::async, so destroying the engine before the result is fetched waits for the
    // match to finish.
    std::future<QString> interfaceMatch_;
    QString interface_;
    // Keyed by family, em height, cell height, weight, italic and antialiased, in that order.
    std::map<std::tuple<QString, int, int, int, bool, bool>, std::shared_ptr<IFontFace>> faces_;
};

} // namespace

void InstallQtFontEngine() { SetFontEngine(std::make_shared<TQtFontEngine>()); }
