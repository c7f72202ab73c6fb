/*
 * Pins down how Variant stores, converts and compares values, mostly through tables of cases run
 * in a loop. The first test fixes which type code each C++ type gets; later ones cover the As...
 * conversions, the exact error messages, range checks in VarAsType, equality across types and the
 * fixed-point currency type. Null and empty are kept apart throughout: empty converts to zero or
 * "", while Null makes the As... conversions raise.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

TEST(VariantTest, TypeCodes) {
    struct Case { Variant value; TVarType type; };
    const Case cases[] = {
        {Variant(), varEmpty},          {Null(), varNull},                   {int8_t(-1), varShortInt},
        {int16_t(1), varSmallint},      {1, varInteger},                     {int64_t(1), varInt64},
        {uint8_t(1), varByte},          {uint16_t(1), varWord},              {1u, varLongWord},
        {uint64_t(1), varUInt64},       {1.5f, varSingle},                   {1.5, varDouble},
        {VarFromDateTime(2.5), varDate}, {true, varBoolean},                 {"text", varUString},
        {u"text", varUString},          {String("text"), varUString},        {Unassigned(), varEmpty},
    };
    for (const auto& c : cases) EXPECT_EQ(VarType(c.value), c.type) << VarTypeAsText(c.type);
    // The literals above all give varUString; varOleStr is reached here by asking for it in
    // VarAsType.
    EXPECT_EQ(VarType(VarAsType("x", varOleStr)), varOleStr);
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsNull(Variant()));
    EXPECT_TRUE(VarIsEmpty(Variant()));
    EXPECT_TRUE(VarIsClear(Variant()));
    EXPECT_FALSE(VarIsEmpty(Variant(0)));
}

TEST(VariantTest, Conversions) {
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    // The leading blank is skipped and "$" marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(Variant(" $1F").AsInteger(), 31);
    EXPECT_EQ(Variant("2.5").AsInteger(), 2); // ties to even
    // Ties go to the even neighbour, so 3.5 goes up to 4 where 2.5 goes down to 2.
    EXPECT_EQ(Variant(3.5).AsInt64(), 4);
    // True counts as -1 in number conversions, not as the 1 of C++.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant(uint8_t(200)).AsInteger(), 200);
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so it must be widened as
    // unsigned to stay positive.
    EXPECT_EQ(Variant(uint32_t(4000000000u)).AsInt64(), 4000000000);
    EXPECT_EQ(Variant("1.25").AsDouble(), 1.25);
    EXPECT_EQ(Variant(int64_t(-7)).AsDouble(), -7);
    EXPECT_EQ(Variant(false).AsDouble(), 0);
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_TRUE(Variant(-3).AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_EQ(Variant(false).AsString(), "False");
    EXPECT_EQ(Variant(-12).AsString(), "-12");
    EXPECT_EQ(Variant(UINT64_MAX).AsString(), "18446744073709551615");
    // A single is written with its own precision; widened to double first, it would show digits
    // such as 0.10000000149.
    EXPECT_EQ(Variant(0.1f).AsString(), "0.1");
    EXPECT_EQ(Variant(0.1).AsString(), "0.1");
    EXPECT_EQ(Variant().AsString(), "");
    const TDateTime when = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(VarFromDateTime(when).AsString(), DateTimeToStr(when));
    // The text is expected to give back the same moment, which works here because the milliseconds
    // are zero.
    EXPECT_EQ(Variant(DateTimeToStr(when)).AsDateTime(), when);
    // Text that is a plain number is taken as the date value itself.
    EXPECT_EQ(Variant("2.5").AsDateTime(), 2.5);
    // VarToStr gives "" for Null, whereas AsString raises, as the next test shows.
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStr(Variant(7)), "7");
}

TEST(VariantTest, FailedConversionsRaise) {
    // The field what picks the conversion to call in the switch below: 0 integer, 1 int64, 2
    // double, 3 boolean, 4 string, and 5 date through the default branch.
    struct Case { Variant value; int what; const char* message; };
    // Unreadable text and Null name both types in the message, while numbers out of range say only
    // "Variant overflow". "99999999999" belongs to the second group: it reads as a number but does
    // not fit in 32 bits.
    const Case cases[] = {
        {Null(), 0, "Could not convert variant of type (Null) into type (Integer)"},
        {Null(), 1, "Could not convert variant of type (Null) into type (Int64)"},
        {Null(), 2, "Could not convert variant of type (Null) into type (Double)"},
        {Null(), 3, "Could not convert variant of type (Null) into type (Boolean)"},
        {Null(), 4, "Could not convert variant of type (Null) into type (UnicodeString)"},
        {Null(), 5, "Could not convert variant of type (Null) into type (Date)"},
        {"abc", 0, "Could not convert variant of type (UnicodeString) into type (Integer)"},
        {"abc", 2, "Could not convert variant of type (UnicodeString) into type (Double)"},
        {"abc", 3, "Could not convert variant of type (UnicodeString) into type (Boolean)"},
        {"abc", 5, "Could not convert variant of type (UnicodeString) into type (Date)"},
        {int64_t(1) << 40, 0, "Variant overflow"},
        {3e9, 0, "Variant overflow"},
        {1e300, 1, "Variant overflow"},
        {UINT64_MAX, 1, "Variant overflow"},
        {"99999999999", 0, "Variant overflow"},
    };
    for (const auto& c : cases) {
        try {
            switch (c.what) {
            case 0: c.value.AsInteger(); break;
            case 1: c.value.AsInt64(); break;
            case 2: c.value.AsDouble(); break;
            case 3: c.value.AsBoolean(); break;
            case 4: c.value.AsString(); break;
            default: c.value.AsDateTime();
            }
            // Reached only if the conversion did not throw, so a missing exception fails the test
            // too.
            ADD_FAILURE() << c.message;
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(VariantTest, VarAsTypeChecksRanges) {
    EXPECT_EQ(VarType(VarAsType("200", varByte)), varByte);
    EXPECT_EQ(VarAsType("200", varByte).AsInteger(), 200);
    EXPECT_EQ(VarAsType(12, varUString), Variant("12"));
    EXPECT_EQ(VarAsType(1.5, varDate).AsDateTime(), 1.5);
    // Empty can be turned into Null on request, although the two do not compare equal.
    EXPECT_EQ(VarType(VarAsType(Variant(), varNull)), varNull);
    EXPECT_EQ(VarAsType(Variant(UINT64_MAX), varUInt64), Variant(UINT64_MAX));
    // One past the largest byte, 255: a value out of range raises instead of wrapping to 0.
    EXPECT_THROW(VarAsType(256, varByte), EVariantError);
    EXPECT_THROW(VarAsType(-1, varWord), EVariantError);
    EXPECT_THROW(VarAsType(-1, varUInt64), EVariantError);
    EXPECT_THROW(VarAsType(40000, varSmallint), EVariantError);
    // The largest finite single is about 3.4e38, so 1e300 must raise rather than become infinity.
    EXPECT_THROW(VarAsType(1e300, varSingle), EVariantError);
    // A type code that VarAsType cannot convert to raises as well.
    EXPECT_THROW(VarAsType(1, 0x7777), EVariantError);
}

TEST(VariantTest, Equality) {
    struct Case { Variant a, b; bool equal; };
    // Empty equals both "" and 0, but Null equals neither empty nor 0. UINT64_MAX and -1 share the
    // same 64 bits and must still differ. 9007199254740993 is 2^53 + 1, which a double rounds to
    // 2^53, so the two large integers differ only if they are compared as integers.
    const Case cases[] = {
        {Null(), Null(), true},           {Null(), Variant(), false},          {Null(), 0, false},
        {Variant(), Variant(), true},     {Variant(), "", true},               {Variant(), 0, true},
        {Variant(), 1, false},            {"a", "a", true},                    {"a", "A", false},
        {"a", VarAsType("a", varOleStr), true},                                {"12", 12, true},
        {12, "12.0", true},               {"x", 0, false},                     {1, 1.0, true},
        {int8_t(-1), int64_t(-1), true},  {true, -1, true},                    {true, 1, false},
        {UINT64_MAX, int64_t(-1), false}, {UINT64_MAX, UINT64_MAX, true},      {uint64_t(5), 5, true},
        {int64_t(9007199254740993), int64_t(9007199254740992), false},         {0.5f, 0.5, true},
        {VarFromDateTime(2.0), 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << VarToStr(c.a) << " / " << VarToStr(c.b);
        // Swapping the operands must not change the answer, whichever side needs converting.
        EXPECT_EQ(c.b == c.a, c.equal) << VarToStr(c.b) << " / " << VarToStr(c.a);
    }
}

TEST(VariantTest, CurrencyKeepsFourDecimalsAndConverts) {
    // A currency holds a count of ten-thousandths, so 12345678 units are 12345678 / 10000.
    const Variant amount(TCurrency{12345678}); // 1234.5678
    EXPECT_EQ(VarType(amount), varCurrency);
    EXPECT_EQ(VarTypeAsText(varCurrency), "Currency");
    EXPECT_EQ(amount.AsCurrency(), TCurrency{12345678});
    EXPECT_EQ(amount.AsDouble(), 1234.5678);
    EXPECT_EQ(amount.AsString(), "1234.5678");
    // -15000 / 10000 is -1.5; trailing zeros are dropped, and for 70000 units the decimal point
    // goes too.
    EXPECT_EQ(Variant(TCurrency{-15000}).AsString(), "-1.5");
    EXPECT_EQ(Variant(TCurrency{70000}).AsString(), "7");
    EXPECT_EQ(Variant(TCurrency{INT64_MAX}).AsString(), "922337203685477.5807");
    // The lowest value has no positive counterpart in int64_t, so the text cannot be made by
    // simply negating the units.
    EXPECT_EQ(Variant(TCurrency{INT64_MIN}).AsString(), "-922337203685477.5808");
    // Whole units round with ties to even.
    struct Rounding { int64_t units; int64_t whole; };
    // 25000 units are 2.5 and give 2, 35000 are 3.5 and give 4. One unit past the tie decides by
    // distance: -25001 is -2.5001 and gives -3.
    for (const Rounding& r : {Rounding{25000, 2}, Rounding{35000, 4}, Rounding{-25000, -2}, Rounding{-25001, -3},
                              Rounding{24999, 2}, Rounding{15001, 2}})
        EXPECT_EQ(Variant(TCurrency{r.units}).AsInt64(), r.whole) << r.units;
    // One unit is 0.0001, which would round to the whole number 0, yet it counts as true because
    // it is not zero.
    EXPECT_TRUE(Variant(TCurrency{1}).AsBoolean());

    struct Into { Variant value; int64_t units; };
    // Decimals past the fourth are rounded to the nearest unit: 1.23456 * 10000 = 12345.6 gives
    // 12346. True enters as -1 and so becomes -10000 units.
    const Into into[] = {
        {Variant(1.23456), 12346}, {Variant(-1.23454), -12345}, {Variant(7), 70000},
        {Variant(true), -10000},   {Variant(), 0},        {Variant("2.5"), 25000}, {Variant(uint64_t(3)), 30000},
    };
    for (const Into& c : into) EXPECT_EQ(c.value.AsCurrency().Units, c.units) << c.value.AsString();
    EXPECT_EQ(VarType(VarAsType(Variant(2.5), varCurrency)), varCurrency);
    EXPECT_EQ(VarAsType(Variant(2.5), varCurrency).AsCurrency().Units, 25000);

    // 1e15 * 10000 = 1e19 units, above the int64_t maximum of about 9.22e18. The 2^60 below
    // overflows only through the same scaling.
    EXPECT_THROW(Variant(1e15).AsCurrency(), EVariantError);
    EXPECT_THROW(Variant(int64_t(1) << 60).AsCurrency(), EVariantError);
    EXPECT_THROW(Null().AsCurrency(), EVariantError);
    EXPECT_THROW(Variant("abc").AsCurrency(), EVariantError);

    EXPECT_TRUE(amount == Variant(1234.5678));
    EXPECT_TRUE(Variant(TCurrency{25000}) == Variant(2.5));
    EXPECT_FALSE(Variant(TCurrency{25000}) == Variant(2)); // not rounded for comparing
    EXPECT_TRUE(Variant(TCurrency{5}) == Variant(TCurrency{5}));
}
