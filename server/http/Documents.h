#pragma once
// Document service: get, list, batchGet, runQuery, runAggregationQuery (count), commit, create, PATCH,
// DELETE under /v1/projects/{project}/databases/(default)/documents. Reads are open; writes need the
// admin token.
#include "Context.h"

#include <httplib.h>

namespace documents {
void install(httplib::Server &server, Context &context);
}
