#pragma once
// The user's pictures offered by the app's photo picker: the files of the Pictures, Desktop and
// Downloads folders and of the folder "Save" writes to, newest first. Only files that are
// pictures this build decodes are listed (by their content, not their name); folders are read
// one level deep. The scan runs on the thread pool; the model changes on the main thread.
#include <QAbstractListModel>
#include <QDateTime>
#include <QFutureWatcher>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

class PictureLibrary : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The folders read; empty means the standard ones (defaultFolders()).
    Q_PROPERTY(QStringList folders READ folders WRITE setFolders NOTIFY foldersChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // A scan is under way.
    Q_PROPERTY(bool scanning READ isScanning NOTIFY scanningChanged)
    // Where the desktop file dialog starts: Pictures when it exists, else the home folder.
    Q_PROPERTY(QUrl browseFolder READ browseFolder CONSTANT)

public:
    enum Role { FileUrlRole = Qt::UserRole + 1, FileNameRole, PathRole, ModifiedRole };

    struct Entry {
        QString path;
        QDateTime modified;
        bool operator==(const Entry &other) const = default;
    };

    explicit PictureLibrary(QObject *parent = nullptr);
    ~PictureLibrary() override;

    static QStringList defaultFolders();
    // The pictures in `folders`, newest first (then by name); a file seen twice (a folder named
    // twice, or through a link) is listed once. Callable from any thread.
    static QList<Entry> scan(const QStringList &folders);
    // Whether the file holds a picture this build decodes (looks at its content).
    static bool isPicture(const QString &path);

    QStringList folders() const { return m_folders; }
    void setFolders(const QStringList &folders);
    bool isScanning() const { return m_watcher != nullptr; }
    QUrl browseFolder() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reads the folders again (the picker calls it each time it opens).
    Q_INVOKABLE void refresh();

signals:
    void foldersChanged();
    void countChanged();
    void scanningChanged();

private:
    void apply(const QList<Entry> &entries);

    QStringList m_folders;
    QList<Entry> m_entries;
    QFutureWatcher<QList<Entry>> *m_watcher = nullptr;
    bool m_again = false;
};
