#pragma once
#include <QString>
#include <QtGlobal>

namespace testpaths {
// Repository root and the shared test pictures, handed over by CTest.
inline QString sourceDir() { return qEnvironmentVariable("LUMORA_SOURCE_DIR"); }
inline QString fixture(const QString &name)
{
    return qEnvironmentVariable("LUMORA_FIXTURES") + QLatin1Char('/') + name;
}
inline QString serverBinary() { return qEnvironmentVariable("LUMORA_SERVER_BIN"); }
}
