#include <gtest/gtest.h>

#include <QApplication>

#include "ProcessState.h"
#include "TestSupport.h"
#include "app3.h"
#include "settings_helper.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::useUsFormatSettings();
    testsupport::installProcessStateRestorer();
    // The identity and the two stores, as the program's start leaves them.
    testsupport::addStateRestorer([] {
        finalizeSettingsModule();
        MyApp() = TMyApp();
        releaseVersionCache();
    });
    return RUN_ALL_TESTS();
}
