/*
 * Checks the QIF target registry. Target indices read 255 until InitQIFTargets builds the list,
 * and after that each one equals its enum value's position. AddQIFTargets replaces the caller's
 * list with the 17 target names. The first test relies on the list not having been built earlier
 * in the process.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/QIFParser.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList expectedTargets = {
    u"Quicken 2018+ Win"_s,
    u"Quicken 2017 Win"_s,
    u"Quicken 2015-16 Win"_s,
    u"Quicken 2014 or earlier"_s,
    u"Banktivity"_s,
    u"MS Money or other"_s,
    u"NetSuite"_s,
    u"MYOB"_s,
    u"Reckon"_s,
    u"YNAB"_s,
    u"Quicken 2007 for Mac"_s,
    u"Quicken UK"_s,
    u"AccountEdge"_s,
    u"old MS Money non US"_s,
    u"Quicken 4"_s,
    u"Quicken French 2015-16"_s,
    u"Quicken French before 2015-16"_s,
};

} // namespace

TEST(QIFTargets, IndicesAre255UntilTheListIsBuilt)
{
    for (int i = 0; i < QIFTargetCount; ++i)
        EXPECT_EQ(QIFTargetIndex(static_cast<QIFTarget>(i)), 255) << i;
    InitQIFTargets();
    for (int i = 0; i < QIFTargetCount; ++i)
        EXPECT_EQ(QIFTargetIndex(static_cast<QIFTarget>(i)), i) << i;
    EXPECT_EQ(QIFTargetIndex(QIFTarget::YNAB), 9);
    EXPECT_EQ(QIFTargetIndex(QIFTarget::QuickenFrenchBefore2015), 16);
}

TEST(QIFTargets, ListReplacesTheCallersContent)
{
    QStringList list = {u"stale"_s, u"entries"_s};
    // The two stale entries are gone afterwards, not kept ahead of the targets.
    AddQIFTargets(&list);
    EXPECT_EQ(list, expectedTargets);
}

TEST(QIFTargets, SecondCallDoesNotRebuild)
{
    QStringList first;
    AddQIFTargets(&first);
    // Changing the first list does not reach the second, so each call hands out a separate copy of
    // the list it built.
    first << u"changed by the caller"_s;
    QStringList second = {u"x"_s};
    AddQIFTargets(&second);
    EXPECT_EQ(second, expectedTargets);
}
