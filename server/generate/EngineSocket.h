#pragma once
// A WebSocket reader for an engine's progress messages: plain http engines only (over https the
// callers fall back to polling). Text messages come out whole; binary ones (previews) are skipped;
// pings are answered.
#include "EngineHttp.h"

#include <QByteArray>
#include <optional>
#include <string>

namespace generate::engine {

class EngineSocket {
public:
    EngineSocket() = default;
    ~EngineSocket();
    EngineSocket(const EngineSocket &) = delete;
    EngineSocket &operator=(const EngineSocket &) = delete;

    // Connects and upgrades to `path`; false (and logs why) when that does not work.
    bool open(const Endpoint &endpoint, const std::string &path);
    bool isOpen() const { return m_fd >= 0; }
    // The next text message, waiting at most timeoutMs; nullopt on time-out or when the socket closed
    // (isOpen() tells which).
    std::optional<QByteArray> next(int timeoutMs);
    void close();

private:
    bool fill(int timeoutMs);
    bool sendFrame(int opcode, const QByteArray &payload);

    int m_fd = -1;
    QByteArray m_buffer;
    QByteArray m_message; // a fragmented message so far
    int m_messageOpcode = 0;
};

} // namespace generate::engine
