#pragma once
// Document service: get, list, batchGet, runQuery, runAggregationQuery (count), commit, create, PATCH,
// DELETE under /v1/projects/{project}/databases/(default)/documents. Reads are open; writes need the
// admin token.
#include "Context.h"

#include "Engine.h"
#include <httplib.h>

namespace documents {
void install(web::Router &server, Context &context);

// A template marked "needs": "remote" (a tool only the remote picture provider can honour) while the
// server runs the local provider: reads leave it out, as if it were not there.
bool hiddenFromReads(const store::StoredDocument &document);
}
