#pragma once
// lumora-cli subcommands register themselves here; each lives in its own file.
#include <QStringList>
#include <functional>

namespace cli {
using Handler = std::function<int(const QStringList &args)>;
bool registerCommand(const QString &name, const QString &usage, Handler handler);
}
