#pragma once
// One value of the app's standard preferences, bound from QML:
//   PreferenceValue { id: onboarded; key: "didOnboard"; defaultValue: false }
// `value` reads as the default's type (INI files hand booleans back as text, which QML
// would take as true). Writing `value` stores it at once; every PreferenceValue with the
// same key follows.
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

class PreferenceValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit PreferenceValue(QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QVariant defaultValue() const { return m_default; }
    void setDefaultValue(const QVariant &value);
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);

    // Removes the stored value; `value` falls back to the default.
    Q_INVOKABLE void reset();
    // Re-reads every bound value (after the preferences were changed behind QML's back).
    static void reloadAll();

signals:
    void keyChanged();
    void defaultValueChanged();
    void valueChanged();

private:
    void reload();
    QVariant typed(const QVariant &stored) const;

    QString m_key;
    QVariant m_default;
    QVariant m_value;
};
