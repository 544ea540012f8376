#pragma once
// The HTTP front: every service's routes on the event-driven engine, the error forms for answers the
// routes did not write (unknown path, 413, malformed request), and orderly shutdown.
#include "Context.h"
#include "Engine.h"

#include <memory>

class HttpServer {
public:
    explicit HttpServer(Context &context);
    ~HttpServer();

    // Binds host:port (0 = any free port); returns the bound port, or -1.
    int bind();
    // Serves until stop(); returns false when listening failed.
    bool run();
    void stop(); // callable from any thread

private:
    Context &m_ctx;
    web::Router m_router;
    std::unique_ptr<web::Engine> m_engine;
};
