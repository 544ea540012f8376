/*
 * Gives QML tests handles to put the running app into a known state, act on it from outside and
 * read back what it did. A test begins with reset(), which undoes what earlier tests left in the
 * preferences, router, gallery, catalog and test doubles. Most calls then go straight to the app's
 * stores, while setServerSwitches() changes the server over HTTP and waits for the answer. For
 * notifications the order is generateWhileAway(), a wait until notificationCount() grows, and then
 * reading or tapping by index.
 */
#pragma once
// What the Qt Quick tests of the browsing screens reach through the singleton `Rig` (import
// BrowseTest): the app's real stores and a real lumora-server behind them. Notifications and the
// application state are the platform's test doubles.
#include "Backend.h"
#include "CatalogStore.h"
#include "EventLog.h"
#include "GalleryIndex.h"
#include "GalleryStore.h"
#include "GenerationRequest.h"
#include "Generator.h"
#include "LumoraApp.h"
#include "PreferenceValue.h"
#include "ResourceCatalog.h"
#include "Router.h"
#include "ServerProcess.h"
#include "TestPaths.h"
#include "RecordingNotifications.h"
#include "RecordingPushMessaging.h"
#include "SettableApplicationState.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>

// QML reaches only the Q_INVOKABLE methods, so they take and return types the engine can convert,
// such as strings, variants and lists, instead of the app's own Creation or Event.
class BrowseRig : public QObject {
    Q_OBJECT
public:
    BrowseRig(LumoraApp &app, ServerProcess &server, platform::RecordingNotifications &notifications,
              platform::SettableApplicationState &state)
        : m_app(app), m_server(server), m_notifications(notifications), m_state(state)
    {
    }

    // A first launch: no stored preferences, the resource catalog, an empty gallery, the
    // server's switches off.
    Q_INVOKABLE void reset()
    {
        // Returns only after the server has answered, so the switches are off before the local
        // state is rebuilt.
        setServerSwitches(false, 0);
        auto &prefs = platform::Preferences::standard();
        for (const char *key : {"didOnboard", "interests"})
            prefs.remove(QString::fromLatin1(key));
        // The keys were removed directly in the store, so the preference values have to be read
        // again to notice it. setOnboarded() keeps the same order: change first, then reload.
        PreferenceValue::reloadAll();
        Router::shared()->setTab(Router::Home);
        Router::shared()->setPendingTemplateID(QString());
        // The loop runs over its own list because deleteCreation() changes the gallery's list, and
        // iterating over that one while it shrinks would break the iteration.
        const QList<Creation> creations = m_app.gallery().creations();
        for (const Creation &c : creations)
            m_app.gallery().deleteCreation(c);
        // Replaces configuration, categories, templates and events together, so events put in by
        // setEvents() do not reach the next test.
        m_app.catalog().apply(AppConfig(), QList<CategoryInfo>(), catalog::resourceTemplates(), QList<Event>());
        m_notifications.clear();
        // generateWhileAway() leaves the state at Background, and a test that ended before
        // comeBack() would pass that on.
        m_state.setState(platform::ApplicationState::State::Active);
    }
    Q_INVOKABLE void setOnboarded()
    {
        platform::Preferences::standard().setValue(QStringLiteral("didOnboard"), true);
        PreferenceValue::reloadAll();
    }

    // Writes "config/app" on the server, as the operator would.
    Q_INVOKABLE bool setServerSwitches(bool maintenance, int minimumBuild)
    {
        // Fields use the typed document form, in which an integer is sent as text: a minimum build
        // of 12 becomes {"integerValue":"12"}. All three fields are sent on each call, so no value
        // from an earlier call remains.
        const QJsonObject fields{{"maintenance", QJsonObject{{"booleanValue", maintenance}}},
                                 {"minIosBuild", QJsonObject{{"integerValue", QString::number(minimumBuild)}}},
                                 {"faceSwapEnabled", QJsonObject{{"booleanValue", true}}}};
        QNetworkRequest request(QUrl(m_server.documentsUrl() + QStringLiteral("/config/app")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + m_server.adminToken().toUtf8());
        QNetworkReply *reply = m_network.sendCustomRequest(request, "PATCH",
                                                           QJsonDocument(QJsonObject{{"fields", fields}}).toJson());
        // Turns the asynchronous request into a blocking call. The reply finishes through the
        // event loop, so connecting before exec() cannot miss the signal. Timers and other events
        // of the app keep running during the wait.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Deletion is deferred until control is back in the event loop, so the reply can still be
        // asked for its error on the next line.
        reply->deleteLater();
        return reply->error() == QNetworkReply::NoError;
    }
    Q_INVOKABLE int buildNumber() const { return int(m_app.catalog().buildNumber()); }

    // An invalid variant arrives in QML as undefined, which lets a test tell "never stored" from a
    // stored empty string.
    Q_INVOKABLE QVariant storedInterests() const
    {
        const auto &prefs = platform::Preferences::standard();
        return prefs.contains(QStringLiteral("interests")) ? prefs.value(QStringLiteral("interests")).toString()
                                                           : QVariant();
    }
    // The "interests" parameter of every queued "onboarding_complete" (nobody collects
    // analytics in these tests, so everything stays queued).
    Q_INVOKABLE QVariantList onboardingReports() const
    {
        // One entry per event, so onboarding reported twice shows up as two numbers. An event
        // without the parameter counts as 0.
        QVariantList out;
        for (const auto &event : m_app.events().queued()) {
            if (event.name == QLatin1String("onboarding_complete"))
                out.append(event.params.value(QStringLiteral("interests")).toInt());
        }
        return out;
    }

    // A template the server's catalog has and the resource catalog does not.
    Q_INVOKABLE QString serverOnlyTemplateId() const
    {
        QFile file(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json"));
        file.open(QIODevice::ReadOnly);
        const QJsonObject documents = QJsonDocument::fromJson(file.readAll()).object().value("documents").toObject();
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("templates/")))
                continue;
            // Cuts off "templates/", which is 10 characters long: "templates/t1" becomes "t1". The
            // keys of a QJsonObject are sorted, so the same bundle gives the same id on every run.
            const QString id = it.key().mid(10);
            const bool known = std::any_of(catalog::resourceTemplates().cbegin(), catalog::resourceTemplates().cend(),
                                           [&](const Template &t) { return t.id == id; });
            // One the test's server offers: it runs the local provider, which offers no template that needs more.
            if (!known && !it.value().toObject().value("category").toString().isEmpty() && !it.value().toObject().contains("needs"))
                return id;
        }
        // An empty string means that no template fits, so a test should check for it before using
        // the id.
        return {};
    }
    // Events as the catalog would have them after a refresh (for the carousel's cases).
    Q_INVOKABLE void setEvents(const QVariantList &list)
    {
        QList<Event> events;
        // Entries that cannot be read as an event are skipped without a message, so the catalog
        // may end up with fewer events than the list has.
        for (const QVariant &v : list) {
            if (auto e = Event::fromJson(QJsonObject::fromVariantMap(v.toMap())))
                events.append(*e);
        }
        m_app.catalog().applyEvents(events);
    }
    // A catalog store without a single template and without a source.
    Q_INVOKABLE QObject *emptyCatalogStore()
    {
        // Created on the first call and reused afterwards. The parent matters: an object without
        // one that is returned from an invokable method would belong to the QML engine, which
        // could delete it while m_emptyCatalog still points to it.
        if (!m_emptyCatalog)
            m_emptyCatalog = new CatalogStore(QList<Template>(), nullptr, this);
        return m_emptyCatalog;
    }

    // Files real pictures, as finished runs would; newest first afterwards, like the store.
    Q_INVOKABLE QStringList addCreations(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            QImage image(640, 640, QImage::Format_RGB32);
            // Steps the hue by 47 degrees so that neighbouring pictures are easy to tell apart.
            // The remainder keeps it within 0 to 359: picture 8 gets 376 - 360 = 16.
            image.fill(QColor::fromHsv((i * 47) % 360, 160, 200));
            QPainter p(&image);
            p.setBrush(Qt::white);
            p.drawEllipse(QRect(160, 160, 320, 320));
            // Painting has to be finished before the image is saved below.
            p.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // Prepending puts the last picture filed first: addCreations(3) returns the ids of
            // "Creation 2", "Creation 1" and "Creation 0", in that order.
            ids.prepend(m_app.gallery().add(bytes, QStringLiteral("Creation %1").arg(i)).idText());
        }
        return ids;
    }
    Q_INVOKABLE void toggleFavorite(const QString &id) { m_app.gallery().toggleFavorite(id); }
    Q_INVOKABLE QStringList creationIds() const
    {
        QStringList ids;
        for (const Creation &c : m_app.gallery().creations())
            ids << c.idText();
        return ids;
    }
    // Reads the ids from the index on disk, whereas creationIds() asks the store in memory;
    // comparing the two shows whether a change was saved. A file that cannot be opened or decoded
    // gives an empty list, just like an index without entries.
    Q_INVOKABLE QStringList indexIds() const
    {
        QFile file(m_app.gallery().directory() + QStringLiteral("/index.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList ids;
        if (const auto creations = gallery::decodeIndex(file.readAll())) {
            for (const Creation &c : *creations)
                ids << c.idText();
        }
        return ids;
    }
    Q_INVOKABLE bool fileExists(const QString &id) const
    {
        for (const Creation &c : m_app.gallery().creations()) {
            if (c.idText() == id)
                return QFile::exists(m_app.gallery().filePath(c));
        }
        // A deleted creation is no longer in the gallery's list, so its path is built from the id.
        // This is how a test can see that the picture itself has gone and not just its entry.
        return QFile::exists(m_app.gallery().directory() + QLatin1Char('/') + id + QStringLiteral(".png"));
    }

    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void setClipboardText(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    Q_INVOKABLE QString supportIdentifier() const { return m_app.backend().deviceIdentifier(); }

    // A text-to-image run while the user is away, which ends in the "ready" notification.
    Q_INVOKABLE void generateWhileAway(const QString &prompt)
    {
        // The state changes before the run starts, so the whole run falls into the user's absence.
        // It stays that way until comeBack() or reset().
        m_state.setState(platform::ApplicationState::State::Background);
        m_app.generator().start(GenerationRequest::textToImage(prompt, QStringLiteral("1:1")), this, {}, {});
    }
    Q_INVOKABLE void comeBack() { m_state.setState(platform::ApplicationState::State::Active); }
    Q_INVOKABLE int notificationCount() const { return int(m_notifications.posted().size()); }
    // The index must be between 0 and notificationCount() - 1, because at() does not accept
    // anything else. The same holds for notificationText().
    Q_INVOKABLE QVariantMap notificationUserInfo(int index) const { return m_notifications.posted().at(index).userInfo; }
    Q_INVOKABLE QString notificationText(int index) const
    {
        const auto &n = m_notifications.posted().at(index);
        return n.title + QStringLiteral(": ") + n.body;
    }
    Q_INVOKABLE void tapNotification(int index) { m_notifications.tap(index); }

private:
    // These four are borrowed, so whoever creates the rig has to keep them alive longer than the
    // rig.
    LumoraApp &m_app;
    ServerProcess &m_server;
    platform::RecordingNotifications &m_notifications;
    platform::SettableApplicationState &m_state;
    QNetworkAccessManager m_network;
    // Stays null until emptyCatalogStore() is first called; the rig then owns the store as its
    // parent.
    CatalogStore *m_emptyCatalog = nullptr;
};
