/*
 * Runs the gtest suite inside a core Qt application, after switching to US format settings and
 * installing the process state restorer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ProcessState.h"
#include "TestSupport.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::useUsFormatSettings();
    testsupport::installProcessStateRestorer();
    return RUN_ALL_TESTS();
}
