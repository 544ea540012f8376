#pragma once
// Decodes a resource catalog straight from its bytes, one pass, no parsed document in between.
// It takes only what it can decode exactly as the document decoder would (the usual camel or snake
// spelling of each field, the expected types, no duplicate fields) and gives up on anything else,
// leaving that input to the document decoder: the outcome never differs, only the time it takes.
#include "Template.h"

#include <QByteArray>
#include <QList>

namespace catalog {

struct ScannedCatalog {
    // All templates when complete; otherwise the leading ones decoded before it gave up, which are
    // what the document decoder gives for those elements.
    QList<Template> templates;
    bool complete = false;
};

ScannedCatalog scanResourceCatalog(const QByteArray &json, double nowSeconds);

}
