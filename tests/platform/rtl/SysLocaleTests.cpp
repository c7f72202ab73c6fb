/*
 * Checks a table of locale names: the whole language code before any underscore, dot or at sign
 * decides, so arn_CL is false although it starts with ar.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysLocale.h"

TEST(SysLocale, RightToLeftLanguagesAreMiddleEastern) {
    const struct {
        const char* language;
        bool middleEast;
    } cases[] = {
        {"ar_EG", true}, {"he_IL.UTF-8", true}, {"fa", true}, {"ur_PK@latin", true}, {"ckb_IQ", true},
        {"zh_CN", false}, {"en_US.UTF-8", false}, {"ku_TR", false}, {"", false}, {nullptr, false}, {"arn_CL", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsMiddleEastLanguage(c.language), c.middleEast) << (c.language ? c.language : "null");
}
