#pragma once
// Test entry point: test mode keeps QStandardPaths away from the user's real folders.
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#define LUMORA_TEST_MAIN(TestObject)                                   \
    int main(int argc, char **argv)                                    \
    {                                                                  \
        QStandardPaths::setTestModeEnabled(true);                      \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                   \
        QGuiApplication app(argc, argv);                               \
        app.setOrganizationName(QStringLiteral("Lumora"));             \
        app.setApplicationName(QStringLiteral("LumoraTest"));          \
        TestObject tc;                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&tc, argc, argv);                          \
    }
