#pragma once
// Field readers shared by the record decoders. Each reader either yields the value, treats the
// key as absent, or records why the record fails ("key: reason"); the first failure wins.
// A JSON null counts as absent for optional keys.
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace catalog {

QString jsonTypeName(const QJsonValue &value);

class JsonReader {
public:
    explicit JsonReader(const QJsonObject &object) : m_object(object) {}

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    void fail(const QString &key, const QString &reason);

    bool has(QLatin1StringView key) const;
    QJsonValue value(QLatin1StringView key) const { return m_object.value(key); }

    // Strict readers: a present value of the wrong type fails the record.
    std::optional<QString> requiredText(QLatin1StringView key);
    std::optional<QString> optionalText(QLatin1StringView key);
    std::optional<QStringList> optionalTextList(QLatin1StringView key);
    std::optional<bool> optionalBool(QLatin1StringView key);
    std::optional<QMap<QString, QString>> optionalTextMap(QLatin1StringView key);

    // Lenient readers: a value of the wrong type counts as absent.
    std::optional<QString> lenientText(QLatin1StringView key) const;
    std::optional<double> lenientNumber(QLatin1StringView key) const;
    QStringList lenientTextList(QLatin1StringView key) const;
    QMap<QString, QString> lenientTextMap(QLatin1StringView key) const;

    // Decodes a map of nested records (an "i18n" object); any failure gives an empty map.
    template <typename Record>
    QMap<QString, Record> lenientRecordMap(QLatin1StringView key) const
    {
        QMap<QString, Record> out;
        const QJsonValue v = value(key);
        if (!v.isObject())
            return out;
        const QJsonObject map = v.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isObject())
                return {};
            auto record = Record::fromJson(it.value().toObject());
            if (!record)
                return {};
            out.insert(it.key(), *record);
        }
        return out;
    }

    static std::optional<QStringList> textList(const QJsonValue &value, QString *why = nullptr);
    static std::optional<QMap<QString, QString>> textMap(const QJsonValue &value, QString *why = nullptr);

private:
    const QJsonObject &m_object;
    QString m_error;
};

// Parses a URL text the way the records need: empty or unparsable gives none.
std::optional<QUrl> parseUrl(const QString &text);

}
