#pragma once
// Shared navigation state: the selected tab and a template the home screen is asked to open.
// Outside requests (notification taps, opened links) become navigation only here.
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    // Empty means no template is pending.
    Q_PROPERTY(QString pendingTemplateID READ pendingTemplateID WRITE setPendingTemplateID NOTIFY
                   pendingTemplateIDChanged)
    Q_PROPERTY(Router *shared READ shared CONSTANT)

public:
    // Tab-bar order. QML reads the cases as Router.Home, Router.Tools, ... (QML enum keys are capitalised).
    enum Tab { Home, Tools, Create, Gallery };
    Q_ENUM(Tab)

    // The one process-wide router, created on first use.
    static Router *shared();
    static Router *create(QQmlEngine *, QJSEngine *);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString pendingTemplateID() const { return m_pendingTemplateID; }
    void setPendingTemplateID(const QString &id);

    Q_INVOKABLE void handleNotification(const QVariantMap &userInfo);
    Q_INVOKABLE void handleURL(const QUrl &url);

signals:
    void tabChanged();
    void pendingTemplateIDChanged();

private:
    explicit Router(QObject *parent = nullptr);
    void openTemplate(const QString &id);

    Tab m_tab = Home;
    QString m_pendingTemplateID;
};
