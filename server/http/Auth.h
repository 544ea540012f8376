#pragma once
// Anonymous sign-up, account look-up and token refresh (under the identity and secure-token host
// segments), and the attestation debug-token exchange.
#include "Context.h"

#include "Engine.h"
#include <httplib.h>

namespace auth {
void install(web::Router &server, Context &context);
}
