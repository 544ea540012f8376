#pragma once
// The rules of the first-run onboarding: its pages (welcome, one per showcase, interests,
// notifications), what the main button says and does on each, the chosen interests and how
// they are stored, and the permission request that ends the flow.
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include "EventLog.h"
#include "NotificationAuthorization.h"

class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{title, subtitle, before: [names], after}] in page order; texts are translated.
    Q_PROPERTY(QVariantList showcases READ showcases CONSTANT)
    // [{category, title, icon}] in display order; titles are translated.
    Q_PROPERTY(QVariantList interestOptions READ interestOptions CONSTANT)
    // The welcome collage: columns of picture names.
    Q_PROPERTY(QVariantList collageColumns READ collageColumns CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(int interestsPage READ interestsPage CONSTANT)
    Q_PROPERTY(int notificationsPage READ notificationsPage CONSTANT)
    // The page shown; the view's pager and the button both move it.
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
    // Chosen category ids, in ascending order.
    Q_PROPERTY(QStringList interests READ interests NOTIFY interestsChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY buttonTitleChanged)
    // True from the permission request until the flow has finished.
    Q_PROPERTY(bool isFinishing READ isFinishing NOTIFY isFinishingChanged)
    // The app's EventLog (for "onboarding_complete"); may be null.
    Q_PROPERTY(analytics::EventLog *events READ events WRITE setEvents NOTIFY eventsChanged)
    // Who is asked for the notification permission; the desktop's when not set.
    Q_PROPERTY(NotificationAuthorization *authorization READ authorization WRITE setAuthorization NOTIFY authorizationChanged)

public:
    struct Showcase {
        const char *title;
        const char *subtitle;
        QStringList before;
        QString after;
    };
    struct InterestOption {
        QString category;
        const char *title;
        QString icon;
    };
    static const QList<Showcase> &showcaseTable();
    static const QList<InterestOption> &interestTable();

    explicit OnboardingModel(QObject *parent = nullptr);

    QVariantList showcases() const;
    QVariantList interestOptions() const;
    QVariantList collageColumns() const;
    int pageCount() const { return int(showcaseTable().size()) + 3; }
    int interestsPage() const { return int(showcaseTable().size()) + 1; }
    int notificationsPage() const { return int(showcaseTable().size()) + 2; }

    int step() const { return m_step; }
    void setStep(int step);
    QStringList interests() const;
    QString buttonTitle() const;
    bool isFinishing() const { return m_finishing; }

    analytics::EventLog *events() const { return m_events; }
    void setEvents(analytics::EventLog *events);
    NotificationAuthorization *authorization() const { return m_authorization; }
    void setAuthorization(NotificationAuthorization *authorization);

    Q_INVOKABLE void toggleInterest(const QString &category);
    Q_INVOKABLE bool hasInterest(const QString &category) const { return m_interests.contains(category); }
    // The main button.
    Q_INVOKABLE void advance();
    // For changing the interests later (Settings): start from the stored ones, and store the
    // choice so the home screen re-orders at once. Neither is part of the first-run flow.
    Q_INVOKABLE void loadStoredInterests();
    Q_INVOKABLE void saveInterests();

    // The stored form: ascending order, joined with "|"; the empty set is the empty string.
    static QString storedForm(const QSet<QString> &interests);

signals:
    void stepChanged();
    void interestsChanged();
    void buttonTitleChanged();
    void isFinishingChanged();
    void eventsChanged();
    void authorizationChanged();
    // The flow is done; the root marks onboarding as completed.
    void finished();

private:
    void storeInterests();
    void askForNotificationsThenFinish();

    int m_step = 0;
    QSet<QString> m_interests;
    QString m_buttonTitle;
    bool m_finishing = false;
    QPointer<analytics::EventLog> m_events;
    QPointer<NotificationAuthorization> m_authorization;
};
