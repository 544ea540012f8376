#pragma once
// The HTTP front: one httplib server with every service's routes, the error forms for answers the
// routes did not write (unknown path, 413, malformed request), and orderly shutdown.
#include "Context.h"

#include <memory>

namespace httplib {
class Server;
}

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
    std::unique_ptr<httplib::Server> m_server;
};
