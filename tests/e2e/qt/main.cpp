// The Qt backend's unit tests need a Qt application, offscreen, for fonts, images and the event loop,
// and the web engine set up as the shell sets it up, for the tests of the web view.
#include "WebEngineEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vexa::prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
