#pragma once
// The streaming form of a callable: the client sends "Accept: text/event-stream"; the answer is a
// server-sent event stream of `data: {"message": chunk}` events, closed by one `data: {"result": …}`
// or `data: {"error": {…}}` event.
#include "Callable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <optional>
#include <variant>
#include <vector>

namespace protocol {

// Server side: one event each, blank line included.
QByteArray encodeStreamMessage(const QJsonValue &chunk);
QByteArray encodeStreamResult(const CallableResult &result);

// True when an Accept header asks for the stream.
bool acceptsStream(const QByteArray &acceptHeader);

// Client side: which form the answer to a streaming request takes, told by its first bytes (the
// platform sends its stream without a Content-Type). A stream opens with an event field or a
// comment line; anything else is a plain answer.
class AnswerForm {
public:
    static constexpr qint64 kPeek = 16; // enough bytes to tell

    // Decides from the answer's first bytes; false while they are too few to tell, unless they are
    // all there is (`complete`). Once decided, the form stays.
    bool decide(QByteArrayView first, bool complete = false);
    bool isStream() const { return m_form == Form::Stream; }
    bool isPlain() const { return m_form == Form::Plain; }

private:
    enum class Form { Unknown, Stream, Plain };
    Form m_form = Form::Unknown;
};

// Client side: feed the bytes as they arrive; each complete event comes out once.
class StreamReader {
public:
    struct Message {
        QJsonValue chunk;
    };
    using Event = std::variant<Message, CallableResult>; // a chunk, or the final answer

    std::vector<Event> feed(const QByteArray &bytes);
    // The final answer once seen; a stream that ended without one is an INTERNAL error.
    std::optional<CallableResult> final() const { return m_final; }

private:
    std::optional<Event> takeEvent(const QByteArray &data);
    QByteArray m_buffer;
    QByteArray m_data; // "data:" lines of the event being read
    std::optional<CallableResult> m_final;
};

} // namespace protocol
