/*
 * Formats one number, enough to show the test program links and runs.
 */
#include <gtest/gtest.h>
#include "core/utils/thousands_formatter.h"
TEST(Smoke, Formats) { EXPECT_EQ(dagamo::ThousandsFormatter::format(1500000.0), "1.500.000"); }
