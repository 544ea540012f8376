#pragma once
// "lumora-cli catalog SUBCOMMAND ...": catalog subcommands register here, each in its own file,
// the same way top-level commands register with cli::registerCommand.
#include "Command.h"

namespace cli::catalog {
bool registerSubcommand(const QString &name, const QString &usage, Handler handler);
}
