#pragma once
// What a state page can ask the tour for, as the QML singleton `Tour` (import LumoraTour).
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QVariantList>

class TourContext : public QObject {
    Q_OBJECT
    // Base URL of a running lumora-server with the demo bundle ("" when none was started).
    Q_PROPERTY(QString serverUrl READ serverUrl CONSTANT)
    // The state being shot, and the step within it ("" for single-shot states).
    Q_PROPERTY(QString state READ state CONSTANT)

public:
    TourContext(QString serverUrl, QString pictureBase, QString fixturesDir, QString state, QObject *parent = nullptr);

    QString serverUrl() const { return m_serverUrl; }
    QString state() const { return m_state; }

    // An HTTP URL for one of the shared test pictures (e.g. "coffee.png").
    Q_INVOKABLE QUrl picture(const QString &name) const;
    // A file URL for one of the shared test pictures, for things that take local files.
    Q_INVOKABLE QUrl pictureFile(const QString &name) const;
    // An HTTP URL for a file under the repository's resources/ folder.
    Q_INVOKABLE QUrl resource(const QString &path) const;
    // The templates of the app's resource catalog, as the catalog store hands them to QML.
    Q_INVOKABLE QVariantList resourceTemplates() const;
    // An HTTP URL that always answers 404.
    Q_INVOKABLE QUrl missingPicture() const;

private:
    QString m_serverUrl;
    QString m_pictureBase;
    QString m_fixturesDir;
    QString m_state;
};
