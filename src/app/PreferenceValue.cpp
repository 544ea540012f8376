/*
 * Binds one stored preference to a QML property and keeps objects with the same key in step.
 * Writes and resets go to the store first, then a process-wide signal makes each matching object,
 * the writer included, reload from it. The default supplies both the fallback and the type that
 * stored values are converted to.
 */
#include "PreferenceValue.h"

#include "platform/Preferences.h"

namespace {
// Tells every bound value that a key was written, so two views of one key never disagree.
class PreferenceChanges : public QObject {
    Q_OBJECT
public:
    static PreferenceChanges &instance()
    {
        static PreferenceChanges changes;
        return changes;
    }
signals:
    void changed(const QString &key); // empty key: everything may have changed
};
}

PreferenceValue::PreferenceValue(QObject *parent) : QObject(parent)
{
    connect(&PreferenceChanges::instance(), &PreferenceChanges::changed, this, [this](const QString &key) {
        if (key.isEmpty() || key == m_key)
            reload();
    });
}

void PreferenceValue::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    emit keyChanged();
    reload();
}

void PreferenceValue::setDefaultValue(const QVariant &value)
{
    if (m_default == value)
        return;
    m_default = value;
    emit defaultValueChanged();
    reload();
}

void PreferenceValue::setValue(const QVariant &value)
{
    if (m_key.isEmpty())
        return;
    const QVariant converted = typed(value);
    // A value equal to the default is still written while the key is absent, which pins it against
    // later changes of the default.
    if (converted == m_value && platform::Preferences::standard().contains(m_key))
        return;
    platform::Preferences::standard().setValue(m_key, converted);
    emit PreferenceChanges::instance().changed(m_key);
}

void PreferenceValue::reset()
{
    if (m_key.isEmpty())
        return;
    platform::Preferences::standard().remove(m_key);
    emit PreferenceChanges::instance().changed(m_key);
}

void PreferenceValue::reloadAll()
{
    emit PreferenceChanges::instance().changed(QString());
}

void PreferenceValue::reload()
{
    const platform::Preferences &prefs = platform::Preferences::standard();
    const QVariant next = m_key.isEmpty() || !prefs.contains(m_key) ? m_default : typed(prefs.value(m_key));
    // Types are compared too because QVariant finds int 1 equal to double 1.0, and a new default
    // may change only the type.
    if (next == m_value && next.metaType() == m_value.metaType())
        return;
    m_value = next;
    emit valueChanged();
}

QVariant PreferenceValue::typed(const QVariant &stored) const
{
    if (!m_default.isValid() || !stored.isValid())
        return stored;
    if (m_default.typeId() == QMetaType::Bool)
        return stored.toBool(); // "true"/"false" text from INI files as well as real booleans
    // Converts a copy, since a failed convert() clears its variant. With a default of 5, "12"
    // gives 12 and "abc" gives 5.
    QVariant converted = stored;
    if (converted.convert(m_default.metaType()))
        return converted;
    return m_default;
}

#include "PreferenceValue.moc"
