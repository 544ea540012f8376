/*
 * Speaks the client side of the WebSocket protocol over a POSIX socket, as far as reading text
 * messages needs it. open() connects and makes the HTTP upgrade; next() then cuts frames out of
 * m_buffer and calls fill() when too few bytes are there. Bytes after a frame stay in m_buffer for
 * the next round, while fragments gather in m_message. A negative m_fd means closed, and close()
 * also drops both buffers, so a new open() starts with nothing left over.
 */
#include "EngineSocket.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace generate::engine {

namespace {

constexpr qint64 kMaxMessageBytes = 16LL * 1024 * 1024; // previews are skipped, but must be read past
constexpr int kMaxHandshakeBytes = 16 * 1024;

} // namespace

EngineSocket::~EngineSocket()
{
    close();
}

// Can be called repeatedly: the descriptor is closed once and then set to -1.
void EngineSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_message.clear();
}

bool EngineSocket::open(const Endpoint &endpoint, const std::string &path)
{
    close();
    if (endpoint.tls)
        return false;
    std::string host = endpoint.host;
    // getaddrinfo() wants a bare IPv6 address, so "[::1]" becomes "::1"; the Host header below
    // keeps the brackets.
    if (host.size() > 2 && host.front() == '[')
        host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(endpoint.port).c_str(), &hints, &found) != 0 || !found)
        return false;
    // Tries the resolved addresses in turn until one connects, for example IPv4 after a failed
    // IPv6.
    for (addrinfo *a = found; a && m_fd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // On Linux the send time-out also bounds connect(), so an unresponsive address costs about
        // ten seconds.
        timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            m_fd = fd;
        else
            ::close(fd);
    }
    freeaddrinfo(found);
    if (m_fd < 0)
        return false;

    // The protocol asks for a fresh 16-byte nonce per connection, filled here as four 32-bit
    // words.
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), 4);
    const QByteArray key = nonce.toBase64();
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + endpoint.host + ":" + std::to_string(endpoint.port)
                                + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key.toStdString()
                                + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process.
    if (::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        close();
        return false;
    }
    qsizetype end = -1;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        if (m_buffer.size() > kMaxHandshakeBytes || !fill(10000)) {
            close();
            return false;
        }
    }
    const QByteArray head = m_buffer.left(end);
    // Only the response head is removed; frames that arrived in the same read stay for next().
    m_buffer.remove(0, end + 4);
    // The server proves it understood the upgrade by hashing the key with the protocol's fixed
    // GUID. The hash covers the Base64 text of the key, not the 16 raw bytes.
    const QByteArray expected = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC11B85",
                                                         QCryptographicHash::Sha1).toBase64();
    const QList<QByteArray> lines = head.split('\n');
    bool accepted = false;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "sec-websocket-accept")
            accepted = line.mid(colon + 1).trimmed() == expected;
    }
    // The status line splits at spaces, so "HTTP/1.1 101 Switching Protocols" has the code at
    // index 1; value() gives an empty item when it is absent.
    if (lines.isEmpty() || lines.first().split(' ').value(1) != "101" || !accepted) {
        qWarning("generate: the engine's progress socket was refused: %s", lines.value(0).trimmed().left(80).constData());
        close();
        return false;
    }
    return true;
}

// A time-out returns false with the socket still open, while an ended or failed read closes it;
// this is how isOpen() tells the two apart.
bool EngineSocket::fill(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        close();
        return false;
    }
    m_buffer.append(chunk, n);
    return true;
}

bool EngineSocket::sendFrame(int opcode, const QByteArray &payload)
{
    // Client frames are masked; control payloads are short.
    QByteArray frame;
    // 0x80 marks the frame as final, so a pong (opcode 10) starts with 0x8A. In the second byte
    // the same bit says that a mask follows.
    frame.append(char(0x80 | opcode));
    frame.append(char(0x80 | std::min<qsizetype>(payload.size(), 125)));
    const quint32 mask = QRandomGenerator::global()->generate();
    frame.append(reinterpret_cast<const char *>(&mask), 4);
    for (qsizetype i = 0; i < std::min<qsizetype>(payload.size(), 125); ++i)
        frame.append(char(payload[i] ^ reinterpret_cast<const char *>(&mask)[i % 4]));
    return ::send(m_fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL) == frame.size();
}

// The time-out applies to each wait for bytes, so a skipped frame is followed by a new wait of up
// to timeoutMs.
std::optional<QByteArray> EngineSocket::next(int timeoutMs)
{
    while (m_fd >= 0) {
        // A whole frame in the buffer?
        if (m_buffer.size() >= 2) {
            const auto b0 = quint8(m_buffer[0]), b1 = quint8(m_buffer[1]);
            // Values up to 125 are the length itself; 126 means two more length bytes follow, and
            // 127 means eight, high byte first. So 126, 0x01, 0x2C gives 300 with the payload or
            // mask starting at offset 4.
            qint64 length = b1 & 0x7f;
            qsizetype at = 2;
            if (length == 126 && m_buffer.size() >= 4) {
                length = (quint8(m_buffer[2]) << 8) | quint8(m_buffer[3]);
                at = 4;
            } else if (length == 127 && m_buffer.size() >= 10) {
                length = 0;
                for (int i = 2; i < 10; ++i)
                    length = (length << 8) | quint8(m_buffer[i]);
                at = 10;
            } else if (length >= 126) {
                length = -1; // header not complete yet
            }
            const bool masked = b1 & 0x80;
            if (length > kMaxMessageBytes || length < -1) {
                qWarning("generate: the engine sent a socket frame of %lld bytes; progress falls back to polling", qlonglong(length));
                close();
                return std::nullopt;
            }
            // The frame is taken only once it is there in full; until then the buffer stays
            // untouched and the header is parsed again after fill().
            if (length >= 0 && m_buffer.size() >= at + (masked ? 4 : 0) + length) {
                QByteArray payload = m_buffer.mid(at + (masked ? 4 : 0), length);
                // The four mask bytes lie just before the payload in m_buffer, so unmasking must
                // come before the frame is removed.
                if (masked)
                    for (qsizetype i = 0; i < payload.size(); ++i)
                        payload[i] = char(payload[i] ^ m_buffer[at + (i % 4)]);
                m_buffer.remove(0, at + (masked ? 4 : 0) + length);
                const int opcode = b0 & 0x0f;
                const bool fin = b0 & 0x80;
                if (opcode == 8) { // close
                    close();
                    return std::nullopt;
                }
                // Control frames may arrive between the fragments of a message, so pings and pongs
                // are handled before m_message is touched.
                if (opcode == 9) {
                    sendFrame(10, payload);
                    continue;
                }
                if (opcode == 10)
                    continue;
                // Opcode 0 continues the current message; another opcode starts a new one and
                // fixes its type for the fragments that follow.
                if (opcode != 0)
                    m_messageOpcode = opcode, m_message.clear();
                // Frames within the limit could still add up past it, so the joined size is
                // checked too.
                if (m_message.size() + payload.size() > kMaxMessageBytes) {
                    close();
                    return std::nullopt;
                }
                m_message += payload;
                if (!fin)
                    continue;
                QByteArray message = std::move(m_message);
                m_message.clear();
                if (m_messageOpcode == 1)
                    return message;
                continue; // binary: previews
            }
        }
        if (!fill(timeoutMs))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace generate::engine
