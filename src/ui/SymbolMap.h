#pragma once
// Symbol names (as the catalog and the screens write them) to glyphs of the bundled icon font.
// The table is data (resources/symbols.json); an unknown name gets a neutral fallback glyph.
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class SymbolMap : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON

public:
    // The table read once from the resources.
    static const SymbolMap &instance();
    static SymbolMap *create(QQmlEngine *, QJSEngine *);

    // The glyph (one character of the icon font) for a symbol name.
    Q_INVOKABLE QString glyph(const QString &name) const;
    Q_INVOKABLE bool contains(const QString &name) const { return m_glyphs.contains(name); }
    QString fallbackGlyph() const { return m_fallback; }
    QStringList names() const { return m_glyphs.keys(); }

    // Reads a table in the resource format; exposed for tests of the file itself.
    static bool parse(const QByteArray &json, QHash<QString, QString> *glyphs, QString *fallback);

private:
    explicit SymbolMap(QObject *parent = nullptr);

    QHash<QString, QString> m_glyphs;
    QString m_fallback;
};
