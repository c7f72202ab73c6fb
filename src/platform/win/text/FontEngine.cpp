/*
 * Keeps the process-wide font engine and turns a font request into a face. The built-in names are
 * matched first, so they answer alike with or without an engine; the engine gets the rest, and the
 * test face answers when there is none. Installing an engine raises the generation count, by which
 * holders of resolved faces learn to resolve again.
 */
#include "platform/win/text/FontEngine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/win/text/BuiltinFaces.h"
#include "platform/win/text/CharClasses.h"

namespace {

std::mutex engineMutex;
std::atomic<uint32_t> generation{1};
std::atomic<uint64_t> faceSerials{0};

std::shared_ptr<IFontEngine>& CurrentEngine() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* engine = new std::shared_ptr<IFontEngine>;
    return *engine;
}

} // namespace

IFontFace::IFontFace() noexcept : serial_(++faceSerials) {}

int IFontFace::Width(std::u16string_view text) {
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        size_t units;
        width += Advance(CodePointAt(text, i, units));
        i += units;
    }
    return width;
}

void SetFontEngine(std::shared_ptr<IFontEngine> engine) {
    std::lock_guard lock(engineMutex);
    CurrentEngine() = std::move(engine);
    // Raised after the swap, so whoever reads the new count also gets the new engine.
    ++generation;
}

std::shared_ptr<IFontEngine> FontEngine() {
    std::lock_guard lock(engineMutex);
    return CurrentEngine();
}

uint32_t FontEngineGeneration() noexcept { return generation.load(std::memory_order_acquire); }

std::shared_ptr<IFontFace> ResolveFace(const TFontRequest& request) {
    if (SameText(request.face, kTestFaceName)) return TestFace();
    constexpr int kLargestSymbol = 512;
    const auto symbolSize = [&] {
        return std::clamp(request.cellHeight > 0 ? request.cellHeight : request.emHeight, 1, kLargestSymbol);
    };
    if (SameText(request.face, kSymbolFaceName)) return SymbolFace(symbolSize());
    if (SameText(request.face, kWebdingsFaceName)) return WebdingsFace(symbolSize());
    if (const auto engine = FontEngine()) return engine->Resolve(request);
    return TestFace();
}
