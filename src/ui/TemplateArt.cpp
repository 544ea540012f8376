/*
 * Lends the colours to a temporary Template and returns its QML gradient.
 */
#include "TemplateArt.h"

#include "Template.h"

QVariantList TemplateArt::gradient(const QStringList &hexColors)
{
    Template t;
    t.colors = hexColors;
    return t.gradientForQml();
}
