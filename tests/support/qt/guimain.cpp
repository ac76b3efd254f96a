#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/qt/privatesettings.h"

// The windows need an application object; without a display the offscreen
// platform serves. No test touches the user's settings.
int main(int argc, char** argv)
{
    const PrivateSettings settings;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
