#pragma once
// Display record of a template category: its symbol and per-language names.
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

class CategoryInfo {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString icon READ iconOrEmpty)
public:
    QString id;
    std::optional<QString> icon;
    // Language code -> display name.
    QMap<QString, QString> i18n;

    static std::optional<CategoryInfo> fromJson(const QJsonObject &json, QString *error = nullptr);

    QString iconOrEmpty() const { return icon.value_or(QString()); }

    friend bool operator==(const CategoryInfo &, const CategoryInfo &) = default;
};
size_t qHash(const CategoryInfo &value, size_t seed = 0) noexcept;
