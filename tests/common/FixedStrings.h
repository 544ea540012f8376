#pragma once
// A string table for tests: a few (context, English key) pairs with a translation, so a test sees
// whether a text went through the localisation lookup. Installed for the life of the object.
#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QTranslator>

class FixedStrings : public QTranslator {
public:
    explicit FixedStrings(QHash<QPair<QString, QString>, QString> table) : m_table(std::move(table))
    {
        QCoreApplication::installTranslator(this);
    }
    ~FixedStrings() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return m_table.isEmpty(); }
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        return m_table.value({QString::fromUtf8(context), QString::fromUtf8(sourceText)});
    }

private:
    QHash<QPair<QString, QString>, QString> m_table;
};
