#pragma once

#include "UserFolders.h"

#include "themes/CurrentTheme.h"
#include "ui/Language.h"

#include <gtest/gtest.h>

namespace velmora::test
{

/** A fresh user for each test: empty home folder, and the module's language and theme caches as
    they are when the module is loaded. */
class FreshUser : public testing::Test
{
protected:
    void SetUp() override
    {
        TemporaryUser::clear();
        forgetLanguage();
        forgetThemeState();
    }

    void TearDown() override
    {
        TemporaryUser::clear();
        forgetLanguage();
        forgetThemeState();
    }
};

} // namespace velmora::test
