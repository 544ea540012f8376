/*
 * Loads the symbol table from the resources when the shared instance is first asked for, and
 * answers lookups from memory afterwards. C++ callers and the QML engine get the same object,
 * through instance() and create().
 */
#include "SymbolMap.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString glyphFromCodepoint(const QJsonValue &entry)
{
    // Reads the text as hexadecimal, so "e574" gives 0xe574. A missing, malformed or zero value
    // gives an empty string.
    bool ok = false;
    const uint code = entry.toObject().value(QLatin1String("codepoint")).toString().toUInt(&ok, 16);
    if (!ok || code == 0)
        return {};
    const char32_t ucs4 = code;
    return QString::fromUcs4(&ucs4, 1);
}
}

SymbolMap::SymbolMap(QObject *parent)
    : QObject(parent)
{
    QFile file(QStringLiteral(":/resources/symbols.json"));
    if (file.open(QIODevice::ReadOnly))
        parse(file.readAll(), &m_glyphs, &m_fallback);
    // Covers an unreadable table as well as one without a usable fallback, so glyph() has
    // something to draw for unknown names.
    if (m_fallback.isEmpty())
        m_fallback = QString(QChar(0xe574)); // "category": shapes, neutral enough for anything
}

const SymbolMap &SymbolMap::instance()
{
    static SymbolMap *map = new SymbolMap; // lives until the process ends
    return *map;
}

SymbolMap *SymbolMap::create(QQmlEngine *, QJSEngine *)
{
    auto *map = const_cast<SymbolMap *>(&instance());
    // Keeps the engine from deleting an object that C++ callers still refer to.
    QJSEngine::setObjectOwnership(map, QJSEngine::CppOwnership);
    return map;
}

QString SymbolMap::glyph(const QString &name) const
{
    return m_glyphs.value(name, m_fallback);
}

bool SymbolMap::parse(const QByteArray &json, QHash<QString, QString> *glyphs, QString *fallback)
{
    // Invalid JSON also ends up as an empty object, and both outputs are then left untouched.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    if (root.isEmpty())
        return false;
    *fallback = glyphFromCodepoint(root.value(QLatin1String("fallback")));
    const QJsonObject symbols = root.value(QLatin1String("symbols")).toObject();
    for (auto it = symbols.begin(); it != symbols.end(); ++it) {
        const QString glyph = glyphFromCodepoint(it.value());
        if (!glyph.isEmpty())
            glyphs->insert(it.key(), glyph);
    }
    return true;
}
