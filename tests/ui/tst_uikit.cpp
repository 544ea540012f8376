// Runs the tst_*.qml files of this folder against the Lumora QML module.
#include "AccessibilityProbe.h"
#include "FixedStrings.h"
#include "Fonts.h"
#include "Template.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QStandardPaths>
#include <QtQuickTest>
#include <memory>

// A statically linked QML plugin has to be referenced from the executable, or its types are not
// registered.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// Stands in for the desktop: records the links handed to the system instead of launching a browser.
class SystemLinks : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)
public:
    QStringList opened() const { return m_opened; }
    Q_INVOKABLE void clear()
    {
        m_opened.clear();
        emit openedChanged();
    }
public slots:
    // QDesktopServices calls this by its name, given as "open" in Setup, so the name and the
    // single QUrl parameter must stay as they are.
    void open(const QUrl &url)
    {
        m_opened.append(url.toString());
        emit openedChanged();
    }
signals:
    void openedChanged();

private:
    QStringList m_opened;
};

// Catalog records for the components that take a `Template`.
class Records : public QObject {
    Q_OBJECT
public:
    // Missing keys are allowed: the id becomes "test", the title and subtitle become empty and the
    // flags false.
    Q_INVOKABLE QVariant makeTemplate(const QVariantMap &fields) const
    {
        Template t;
        t.id = fields.value(QStringLiteral("id"), QStringLiteral("test")).toString();
        t.title = fields.value(QStringLiteral("title")).toString();
        t.subtitle = fields.value(QStringLiteral("subtitle")).toString();
        // Fields guarded by contains() keep the default of a fresh Template when the key is
        // absent, rather than being overwritten with an empty value.
        if (fields.contains(QStringLiteral("icon")))
            t.icon = fields.value(QStringLiteral("icon")).toString();
        if (fields.contains(QStringLiteral("colors")))
            t.colors = fields.value(QStringLiteral("colors")).toStringList();
        if (fields.contains(QStringLiteral("coverUrl")))
            t.coverUrl = fields.value(QStringLiteral("coverUrl")).toUrl();
        if (fields.contains(QStringLiteral("inputs")))
            t.inputs = fields.value(QStringLiteral("inputs")).toStringList();
        t.isNew = fields.value(QStringLiteral("isNew")).toBool();
        t.isTrending = fields.value(QStringLiteral("isTrending")).toBool();
        return QVariant::fromValue(t);
    }
};

// The Quick Test runner calls these slots by name: applicationAvailable once the application
// object exists, qmlEngineAvailable before an engine loads a test, and cleanupTestCase after the
// tests have run.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        // Sends standard paths to separate test locations, so it comes before anything that might
        // look one up.
        QStandardPaths::setTestModeEnabled(true);
        ui::installFonts();
        // Chip labels are looked up in the string table.
        m_strings = std::make_unique<FixedStrings>(QHash<QPair<QString, QString>, QString>{
            {{QStringLiteral("ChipPicker"), QStringLiteral("Trailblazer")}, QStringLiteral("Wegbereiter")},
            {{QStringLiteral("ChipPicker"), QStringLiteral("Superhero")}, QStringLiteral("Superheld")}});
        // The handlers keep a pointer to m_links, which is why cleanupTestCase removes them while
        // Setup is still alive. Both scheme lists must match.
        for (const char *scheme : {"http", "https", "mailto", "app-settings"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_links, "open");
    }
    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto", "app-settings"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // The engine does not take ownership of these members, so they must outlive it. They are
        // registered here because a test file's import of LumoraTest is resolved when it loads.
        qmlRegisterSingletonInstance("LumoraTest", 1, 0, "SystemLinks", &m_links);
        qmlRegisterSingletonInstance("LumoraTest", 1, 0, "Records", &m_records);
        qmlRegisterSingletonInstance("LumoraTest", 1, 0, "Accessibility", &m_accessibility);
    }

private:
    SystemLinks m_links;
    Records m_records;
    AccessibilityProbe m_accessibility;
    // Held by pointer so it can be created in applicationAvailable; Setup itself is constructed
    // before the application exists.
    std::unique_ptr<FixedStrings> m_strings;
};

QUICK_TEST_MAIN_WITH_SETUP(uikit, Setup)
#include "tst_uikit.moc"
