// Qt Quick tests of the root gate, with the app's real object graph behind the QML.
#include "AppRig.h"

#include "AppConfig.h"
#include "CatalogStore.h"
#include "Fonts.h"
#include "PreferenceValue.h"
#include "Router.h"
#include "platform/Preferences.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// What the tests drive: the remote switches (through CatalogStore::apply) and the stored
// onboarding flag.
class Gate : public QObject {
    Q_OBJECT
public:
    explicit Gate(CatalogStore &catalog) : m_catalog(catalog) {}

    Q_INVOKABLE void setSwitches(bool maintenance, int minimumBuild)
    {
        AppConfig config;
        config.maintenance = maintenance;
        config.minIosBuild = minimumBuild;
        m_catalog.apply(config, std::nullopt, std::nullopt, std::nullopt);
    }
    Q_INVOKABLE int buildNumber() const { return int(m_catalog.buildNumber()); }
    Q_INVOKABLE bool storedDidOnboard() const
    {
        return platform::Preferences::standard().boolValue(QStringLiteral("didOnboard"));
    }
    Q_INVOKABLE void setStoredDidOnboard(bool value)
    {
        platform::Preferences::standard().setValue(QStringLiteral("didOnboard"), value);
        PreferenceValue::reloadAll();
    }
    // As if the app's preferences had been removed before this launch.
    Q_INVOKABLE void reset()
    {
        setSwitches(false, 0);
        platform::Preferences::standard().remove(QStringLiteral("didOnboard"));
        PreferenceValue::reloadAll();
        Router::shared()->setTab(Router::Home);
        Router::shared()->setPendingTemplateID(QString());
    }

private:
    CatalogStore &m_catalog;
};

class Setup : public QObject {
    Q_OBJECT
public:
    Setup() { QStandardPaths::setTestModeEnabled(true); }

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Lumora"));
        QCoreApplication::setApplicationName(QStringLiteral("LumoraTest"));
        // A backend nobody answers on: these tests make no network calls on purpose.
        m_config = m_dir.filePath(QStringLiteral("backend.json"));
        testconfig::installBackendConfig(m_config, testconfig::backendConfigJson(QStringLiteral("http://127.0.0.1:9")));
        ui::installFonts();
        m_rig.start();
        m_rig.app->catalog().setBuildNumber(100);
        m_gate = std::make_unique<Gate>(m_rig.app->catalog());
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        static bool registered = false;
        if (!registered) {
            registered = true;
            m_rig.app->exposeToQml();
            qmlRegisterSingletonInstance("LumoraTest", 1, 0, "Gate", m_gate.get());
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_config;
    AppRig m_rig;
    std::unique_ptr<Gate> m_gate;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_root_gate, Setup)
#include "tst_root_gate_main.moc"
