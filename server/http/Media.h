#pragma once
// GET /media/<name>: files of <data>/media (covers, banners) with Content-Type, ETag, Last-Modified,
// Cache-Control and 304 answers. Names are one plain path segment; nothing outside the folder is served,
// symbolic links included.
#include "Context.h"

#include "Engine.h"
#include <httplib.h>

namespace media {

bool isSafeName(const QString &name); // [A-Za-z0-9._-], not starting with '.', at most 200 characters
QByteArray contentType(const QString &name);
void install(web::Router &server, Context &context);

} // namespace media
