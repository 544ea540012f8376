#pragma once
// Colour lists as QML hands them over: colour values or hexadecimal texts, mixed.
#include <QColor>
#include <QList>
#include <QVariantList>

namespace ui {
// Every entry that is a colour or converts by the catalog's hexadecimal rule; others are skipped.
QList<QColor> colorsFrom(const QVariantList &values);
}
