#include <gtest/gtest.h>

#include <QApplication>

#include "TestSupport.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::useUsFormatSettings();
    return RUN_ALL_TESTS();
}
