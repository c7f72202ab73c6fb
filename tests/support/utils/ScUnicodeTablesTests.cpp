/*
 * Checks the Unicode lookups against known characters, then checks when the tables behind them are
 * loaded and dropped. The fixture starts the units before each test and finishes them after it, so
 * a test that finishes them itself has to start them again before it ends. A lookup loads its own
 * table on first use whatever character it is given, while UnicodeTableLoaded only reports and
 * loads nothing.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnitRegistry.h"
#include "support/utils/ScUnicode.h"

namespace {

using enum TCharacterCategory;

// The load test walks this list, so a table left out here would go unchecked there.
constexpr TUnicodeTable kAllTables[] = {TUnicodeTable::Categories,       TUnicodeTable::CaseMappings,
                                        TUnicodeTable::Decompositions,   TUnicodeTable::CombiningClasses,
                                        TUnicodeTable::Numbers,          TUnicodeTable::Compositions};

// The units started for each test, so that every test starts with no table loaded.
class UnicodeTables : public ::testing::Test {
protected:
    void SetUp() override { InitializeUnits(); }
    void TearDown() override { FinalizeUnits(); }
};

TEST_F(UnicodeTables, CategoriesAreTheDatabasesWithAssignedBesides) {
    const struct {
        char32_t c;
        TCharacterCategories categories;
    } cases[] = {
        {U'A', {ccLetterUppercase, ccAssigned}},
        {U'a', {ccLetterLowercase, ccAssigned}},
        {U'5', {ccNumberDecimalDigit, ccAssigned}},
        {U'½', {ccNumberOther, ccAssigned}},
        {U' ', {ccSeparatorSpace, ccAssigned}},
        {U'€', {ccSymbolCurrency, ccAssigned}},
        {0x0301, {ccMarkNonSpacing, ccAssigned}},
        {0x2028, {ccSeparatorLine, ccAssigned}},
        {0x4E2D, {ccLetterOther, ccAssigned}},  // inside the database's range of ideographs
        {0xAC01, {ccLetterOther, ccAssigned}},  // inside the range of Hangul syllables
        {0xD800, {ccOtherSurrogate, ccAssigned}},
        {0xE000, {ccOtherPrivate, ccAssigned}},
        {0x0378, {ccOtherUnassigned}},
        {0x110000, {ccOtherUnassigned}},
    };
    // The last two cases differ in kind but not in answer: U+0378 is a code point without a
    // character, and 0x110000 is one past the last code point, U+10FFFF. Both give
    // ccOtherUnassigned without ccAssigned, so a value out of range needs no check by the caller.
    for (const auto& c : cases) EXPECT_EQ(UnicodeCategories(c.c), c.categories) << std::hex << uint32_t(c.c);
}

// A simple mapping gives one character for one, so it need not be reversible: final sigma goes up
// to capital sigma, which goes down to the ordinary small sigma. Folding brings both small sigmas
// together, and likewise turns the micro sign into the Greek letter mu.
TEST_F(UnicodeTables, CaseMappingsAreSimpleOnesAndTheCharacterItselfWithout) {
    const struct {
        char32_t c;
        TCaseType type;
        char32_t mapped;
    } cases[] = {
        {U'a', TCaseType::ctUpper, U'A'},   {U'A', TCaseType::ctLower, U'a'},   {U'A', TCaseType::ctUpper, U'A'},
        {U'7', TCaseType::ctFold, U'7'},    {U'Σ', TCaseType::ctLower, U'σ'},   {U'ς', TCaseType::ctUpper, U'Σ'},
        {U'ς', TCaseType::ctFold, U'σ'},    {U'µ', TCaseType::ctFold, U'μ'},    {U'µ', TCaseType::ctUpper, U'Μ'},
        {0x212A, TCaseType::ctFold, U'k'},  // Kelvin sign
        {U'ǆ', TCaseType::ctTitle, U'ǅ'},   {U'ǆ', TCaseType::ctUpper, U'Ǆ'},   {U'a', TCaseType::ctTitle, U'A'},
        {U'ß', TCaseType::ctUpper, U'ß'},   // only a full mapping ("SS")
        {U'ß', TCaseType::ctFold, U'ß'},    // only a full folding ("ss")
        {U'ẞ', TCaseType::ctFold, U'ß'},    {U'ẞ', TCaseType::ctLower, U'ß'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeCaseMapping(c.c, c.type), c.mapped) << std::hex << uint32_t(c.c) << " " << int(c.type);
}

// The lookup follows decompositions down to the end: U+1E69 is U+1E63 with U+0307, and U+1E63 is s
// with U+0323, which gives s, U+0323, U+0307. An empty result means that there is no canonical
// decomposition, also for a value beyond the last code point.
TEST_F(UnicodeTables, DecompositionsAreFullAndCanonical) {
    EXPECT_EQ(UnicodeDecomposition(U'Å'), U"A\u030A");
    EXPECT_EQ(UnicodeDecomposition(0x212B), U"A\u030A") << "the Angstrom sign by way of Å";
    EXPECT_EQ(UnicodeDecomposition(0x1E69), U"s\u0323\u0307") << "two levels";
    EXPECT_EQ(UnicodeDecomposition(U'½'), U"") << "a compatibility decomposition";
    EXPECT_EQ(UnicodeDecomposition(U'A'), U"");
    EXPECT_EQ(UnicodeDecomposition(0x110000), U"");
}

// Class 0 is the answer both for a character that does not reorder, such as A, and for a value out
// of range.
TEST_F(UnicodeTables, CombiningClasses) {
    EXPECT_EQ(UnicodeCombiningClass(0x0301), 230);
    EXPECT_EQ(UnicodeCombiningClass(0x0323), 220);
    EXPECT_EQ(UnicodeCombiningClass(0x05B0), 10);
    EXPECT_EQ(UnicodeCombiningClass(U'A'), 0);
    EXPECT_EQ(UnicodeCombiningClass(0x110000), 0);
}

TEST_F(UnicodeTables, NumbersAreFractions) {
    // The sign is carried by the numerator, as in -1/2 for U+0F33, and a whole number has the
    // denominator 1. The value of U+16B61 is 10 to the 12th, which does not fit in 32 bits.
    const struct {
        char32_t c;
        int64_t numerator, denominator;
    } cases[] = {{U'½', 1, 2}, {U'7', 7, 1}, {0x2160, 1, 1}, {0x0F33, -1, 2}, {0x16B61, 1000000000000, 1}};
    for (const auto& c : cases) {
        const std::optional<TUcNumber> number = UnicodeNumber(c.c);
        ASSERT_TRUE(number) << std::hex << uint32_t(c.c);
        EXPECT_EQ(number->Numerator, c.numerator);
        EXPECT_EQ(number->Denominator, c.denominator);
    }
    EXPECT_FALSE(UnicodeNumber(U'A'));
}

// The pair is ordered, base character first: A with U+030A composes, while U+0300 followed by A
// gives 0, the answer for a pair without a composite.
TEST_F(UnicodeTables, CompositionsArePrimaryCompositesOnly) {
    EXPECT_EQ(UnicodeComposition(U'A', 0x030A), U'Å');
    EXPECT_EQ(UnicodeComposition(U'A', 0x0300), U'À');
    EXPECT_EQ(UnicodeComposition(U's', 0x0323), 0x1E63);
    EXPECT_EQ(UnicodeComposition(0x0915, 0x093C), 0u) << "U+0958 is excluded from composition";
    EXPECT_EQ(UnicodeComposition(0x0300, U'A'), 0u);
}

TEST_F(UnicodeTables, EachTableLoadsOnItsFirstUseAndGoesAtTheUnitsFinish) {
    for (TUnicodeTable table : kAllTables) EXPECT_FALSE(UnicodeTableLoaded(table));
    UnicodeCombiningClass(U'A');
    for (TUnicodeTable table : kAllTables)
        EXPECT_EQ(UnicodeTableLoaded(table), table == TUnicodeTable::CombiningClasses) << int(table);
    UnicodeCategories(U'A');
    UnicodeCaseMapping(U'A', TCaseType::ctLower);
    UnicodeDecomposition(U'A');
    UnicodeNumber(U'A');
    // This pair has no composite, yet asking for it is enough to load the table.
    UnicodeComposition(U'A', U'A');
    for (TUnicodeTable table : kAllTables) EXPECT_TRUE(UnicodeTableLoaded(table)) << int(table);

    FinalizeUnits();
    for (TUnicodeTable table : kAllTables) EXPECT_FALSE(UnicodeTableLoaded(table)) << int(table);
    // Between finish and start a lookup raises instead of loading its table again.
    EXPECT_THROW(UnicodeCategories(U'A'), EAssertionFailed);
    InitializeUnits();
    EXPECT_EQ(UnicodeCaseMapping(U'a', TCaseType::ctUpper), U'A') << "loaded again after a new start";
}

TEST_F(UnicodeTables, ThreadsThatUseATableFirstTogetherShareOneLoad) {
    // The vector has its full size before the threads start, so each thread writes to an element
    // of its own that never moves, and no lock is needed. The joins must come before the results
    // are read.
    std::vector<TCharacterCategories> seen(8);
    std::vector<std::thread> threads;
    for (auto& categories : seen) threads.emplace_back([&categories] { categories = UnicodeCategories(U'ǅ'); });
    for (std::thread& thread : threads) thread.join();
    for (const TCharacterCategories& categories : seen)
        EXPECT_EQ(categories, (TCharacterCategories{ccLetterTitlecase, ccAssigned}));
}

} // namespace
