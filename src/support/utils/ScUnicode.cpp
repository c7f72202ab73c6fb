/*
 * Answers character-property queries from tables built out of generated rows, and compares or
 * searches UTF-16 text. Each property query hands its TUnicodeTable slot and a builder to Table,
 * which builds on the first call and afterwards returns the stored table through one atomic read.
 * Categories and combining classes use paged byte arrays, the other properties hash maps in which
 * a missing key means the default answer. The queries work between StartScUnicode and
 * FinishScUnicode; the comparisons and the substring search need no table.
 */
#include "support/utils/ScUnicode.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "support/utils/ScSynch.h"
#include "support/utils/SupportUnit.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// The rows tools/WriteUnicodeTables.cpp writes.
struct TUcRun {
    char32_t First, Last;
    uint8_t Value;
};
struct TUcCaseRow {
    char32_t Code;
    std::array<char32_t, 4> Mapped; // by TCaseType
};
struct TUcDecompositionRow {
    char32_t Code;
    uint16_t Offset;
    uint8_t Length;
};
struct TUcNumberRow {
    char32_t Code;
    TUcNumber Number;
};
struct TUcCompositionRow {
    char32_t First, Second, Composite;
};
#include "UnicodeTables.inc"

constexpr char32_t kCodePoints = 0x110000;
constexpr uint8_t kUnassigned = static_cast<uint8_t>(TCharacterCategory::ccOtherUnassigned);

// A byte for every code point from runs of equal values, in pages of 256
// code points of which equal ones are kept once.
class TUcPagedTable {
public:
    // Fills 0x110000 / 256 = 4352 pages in full, then keeps the distinct ones, with index_ leading
    // from page number to kept page. Code points in no run keep the fill value. Runs must stay
    // below kCodePoints, as the page index is not checked.
    TUcPagedTable(std::span<const TUcRun> runs, uint8_t fill) {
        std::vector<TPage> pages(kCodePoints / 256);
        for (TPage& page : pages) page.fill(fill);
        for (const TUcRun& run : runs)
            for (char32_t c = run.First; c <= run.Last; ++c) pages[c >> 8][c & 0xFF] = run.Value;
        std::map<TPage, uint16_t> kept;
        for (const TPage& page : pages) {
            // The number offered is the place the page would get in pages_; an equal page seen
            // before keeps its old number. Pages A, B, A give index_ 0, 1, 0 and two kept pages.
            const auto [at, added] = kept.try_emplace(page, static_cast<uint16_t>(pages_.size()));
            if (added) pages_.push_back(page);
            index_.push_back(at->second);
        }
    }
    // For U+1234 this reads entry 0x34 of the page that index_[0x12] names. The caller must make
    // sure that c is below kCodePoints.
    uint8_t operator[](char32_t c) const { return pages_[index_[c >> 8]][c & 0xFF]; }

private:
    using TPage = std::array<uint8_t, 256>;
    std::vector<uint16_t> index_;
    std::vector<TPage> pages_;
};

using TCaseTable = std::unordered_map<char32_t, std::array<char32_t, 4>>;
using TDecompositionTable = std::unordered_map<char32_t, std::u32string_view>;
using TNumberTable = std::unordered_map<char32_t, TUcNumber>;
using TCompositionTable = std::unordered_map<uint64_t, char32_t>;

// The order of the pair counts, and no two pairs share a key: 0x41 and 0x300 give
// 0x0000004100000300.
uint64_t PairKey(char32_t first, char32_t second) { return uint64_t(first) << 32 | second; }

// The load lock and the tables loaded so far, from the unit's start to its finish.
struct TUcState {
    TScCriticalSection loadLock;
    // Indexed by TUnicodeTable, so a new enumerator needs a larger array here and in owned. Null
    // means not loaded yet.
    std::array<std::atomic<const void*>, 6> tables{};
    // shared_ptr<const void> remembers how to destroy the real table type, which the plain
    // pointers in tables do not.
    std::array<std::shared_ptr<const void>, 6> owned;
};
std::unique_ptr<TUcState>& State() {
    static std::unique_ptr<TUcState> state;
    return state;
}

// The table, loaded by Load on first use.
template <class TTable, class TLoad>
const TTable& Table(TUnicodeTable which, TLoad load) {
    TUcState* state = State().get();
    RTL_ASSERT(state, "The Unicode tables are used outside the ScUnicode unit's life");
    std::atomic<const void*>& slot = state->tables[static_cast<size_t>(which)];
    // Acquire pairs with the release below, so a thread that sees the pointer also sees the
    // finished table. The slot is untyped: a given slot must be used with the same TTable on every
    // call.
    if (const void* table = slot.load(std::memory_order_acquire)) return *static_cast<const TTable*>(table);
    state->loadLock.Enter();
    try {
        // Checked again because another thread may have loaded the table while this one waited for
        // the lock.
        if (!slot.load(std::memory_order_relaxed)) {
            auto table = std::make_shared<const TTable>(load());
            slot.store(table.get(), std::memory_order_release);
            state->owned[static_cast<size_t>(which)] = std::move(table);
        }
    } catch (...) {
        // A failed load leaves the slot null, so the next query tries again.
        state->loadLock.Leave();
        throw;
    }
    state->loadLock.Leave();
    return *static_cast<const TTable*>(slot.load(std::memory_order_acquire));
}

void StartScUnicode() { State() = std::make_unique<TUcState>(); }

void FinishScUnicode() { State().reset(); }

} // namespace

int WideTextCompare(const String& s1, const String& s2, uint32_t locale) { return CompareTextWide(s1, s2, locale); }

int CompareTextWide(const String& s1, const String& s2, uint32_t) { return Sign(AnsiCompareText(s1, s2)); }

int CompareTextByCodePage(const String& s1, const String& s2, uint32_t) { return Sign(AnsiCompareText(s1, s2)); }

int LocaleCodePage(uint32_t) { return CP_UTF8; }

const char16_t* FindWideSubstring(const char16_t* str, const char16_t* sub) {
    // A string view cannot be made from null, and find would report an empty needle at position 0.
    if (!str || !sub || !*str || !*sub) return nullptr;
    const std::u16string_view haystack(str), needle(sub);
    const auto at = haystack.find(needle);
    return at == std::u16string_view::npos ? nullptr : str + at;
}

bool UnicodeTableLoaded(TUnicodeTable table) {
    return State() && State()->tables[static_cast<size_t>(table)].load(std::memory_order_acquire);
}

TCharacterCategories UnicodeCategories(char32_t c) {
    const auto& table =
        Table<TUcPagedTable>(TUnicodeTable::Categories, [] { return TUcPagedTable(kUcCategoryRuns, kUnassigned); });
    // The paged table has no entry past U+10FFFF, so the range is tested before the lookup. 'A'
    // ends up with ccLetterUppercase and ccAssigned.
    const uint8_t category = c < kCodePoints ? table[c] : kUnassigned;
    TCharacterCategories categories{static_cast<TCharacterCategory>(category)};
    if (category != kUnassigned) categories.Include(TCharacterCategory::ccAssigned);
    return categories;
}

char32_t UnicodeCaseMapping(char32_t c, TCaseType type) {
    const auto& table = Table<TCaseTable>(TUnicodeTable::CaseMappings, [] {
        TCaseTable cases;
        for (const TUcCaseRow& row : kUcCaseRows) cases.emplace(row.Code, row.Mapped);
        return cases;
    });
    const auto it = table.find(c);
    // The row is indexed by type, so ctLower reads Mapped[1].
    return it == table.end() ? c : it->second[static_cast<size_t>(type)];
}

std::u32string_view UnicodeDecomposition(char32_t c) {
    const auto& table = Table<TDecompositionTable>(TUnicodeTable::Decompositions, [] {
        TDecompositionTable decompositions;
        // The map stores views into kUcDecompositionChars and copies no text.
        for (const TUcDecompositionRow& row : kUcDecompositionRows)
            decompositions.emplace(row.Code, std::u32string_view(kUcDecompositionChars + row.Offset, row.Length));
        return decompositions;
    });
    const auto it = table.find(c);
    return it == table.end() ? std::u32string_view() : it->second;
}

uint8_t UnicodeCombiningClass(char32_t c) {
    const auto& table =
        Table<TUcPagedTable>(TUnicodeTable::CombiningClasses, [] { return TUcPagedTable(kUcCombiningRuns, 0); });
    return c < kCodePoints ? table[c] : 0;
}

std::optional<TUcNumber> UnicodeNumber(char32_t c) {
    const auto& table = Table<TNumberTable>(TUnicodeTable::Numbers, [] {
        TNumberTable numbers;
        for (const TUcNumberRow& row : kUcNumberRows) numbers.emplace(row.Code, row.Number);
        return numbers;
    });
    const auto it = table.find(c);
    return it == table.end() ? std::nullopt : std::optional<TUcNumber>(it->second);
}

char32_t UnicodeComposition(char32_t first, char32_t second) {
    const auto& table = Table<TCompositionTable>(TUnicodeTable::Compositions, [] {
        TCompositionTable compositions;
        for (const TUcCompositionRow& row : kUcCompositionRows)
            compositions.emplace(PairKey(row.First, row.Second), row.Composite);
        return compositions;
    });
    const auto it = table.find(PairKey(first, second));
    return it == table.end() ? 0 : it->second;
}

extern const TSupportUnit ScUnicodeUnit{u"ScUnicode", SC_UNIT_VERSION("src/support/utils/ScUnicode.cpp"), {},
                                        StartScUnicode, FinishScUnicode};
