/*
 * Writes a callable's answer as server-sent events and reads such a stream back. On the reading
 * side AnswerForm tells from the first bytes whether a stream came at all; StreamReader then
 * collects bytes into lines, lines into events and events into chunks or the final answer. The
 * JSON inside is handled by the functions for plain answers, so both forms share their error
 * rules.
 */
#include "CallableStream.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace protocol {

namespace {

QByteArray event(const QByteArray &json)
{
    // The blank line ends the event; without it a reader would keep waiting for more lines.
    return QByteArrayLiteral("data: ") + json + QByteArrayLiteral("\n\n");
}

} // namespace

QByteArray encodeStreamMessage(const QJsonValue &chunk)
{
    return event(QJsonDocument(QJsonObject{{QStringLiteral("message"), chunk}}).toJson(QJsonDocument::Compact));
}

QByteArray encodeStreamResult(const CallableResult &result)
{
    if (const auto *error = std::get_if<CallableError>(&result))
        return event(encodeError(*error));
    return event(encodeSuccess(std::get<QJsonValue>(result)));
}

bool acceptsStream(const QByteArray &acceptHeader)
{
    for (const QByteArray &part : acceptHeader.split(',')) {
        const QByteArray type = part.split(';').first().trimmed().toLower();
        if (type == "text/event-stream")
            return true;
    }
    return false;
}

bool AnswerForm::decide(QByteArrayView first, bool complete)
{
    if (m_form != Form::Unknown)
        return m_form == Form::Stream;
    // Leading blanks and line breaks say nothing about the form.
    qsizetype i = 0;
    while (i < first.size() && (first[i] == ' ' || first[i] == '\t' || first[i] == '\r' || first[i] == '\n'))
        ++i;
    const QByteArrayView rest = first.sliced(i);
    static const QByteArrayView fields[] = {":", "data:", "event:", "id:", "retry:"};
    for (const QByteArrayView field : fields) {
        if (rest.startsWith(field)) {
            m_form = Form::Stream;
            return true;
        }
        // An empty rest is a prefix of every field, so blanks alone also leave the form open until
        // `complete` is set.
        if (!complete && field.startsWith(rest))
            return false; // "da" may still become "data:"
    }
    m_form = Form::Plain;
    return false;
}

std::vector<StreamReader::Event> StreamReader::feed(const QByteArray &bytes)
{
    std::vector<Event> out;
    m_buffer += bytes;
    qsizetype start = 0;
    for (;;) {
        // A line without its line break stays in m_buffer until a later call brings the rest, so
        // chunks may be cut anywhere.
        const qsizetype end = m_buffer.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArray line = m_buffer.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            if (!m_data.isEmpty()) {
                if (auto e = takeEvent(m_data))
                    out.push_back(std::move(*e));
                m_data.clear();
            }
            continue;
        }
        if (line.startsWith("data:")) {
            QByteArray value = line.mid(5);
            if (value.startsWith(' '))
                value.remove(0, 1);
            // Several "data:" lines of one event are joined by line breaks, as the event stream
            // format asks.
            if (!m_data.isEmpty())
                m_data += '\n';
            m_data += value;
        }
        // Comments (":") and other fields carry nothing for callables.
    }
    m_buffer.remove(0, start);
    return out;
}

std::optional<StreamReader::Event> StreamReader::takeEvent(const QByteArray &data)
{
    if (m_final)
        return std::nullopt; // nothing counts after the final answer
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.contains(QLatin1String("message")))
        return Event{Message{o.value(QLatin1String("message"))}};
    if (o.contains(QLatin1String("error"))) {
        // Inside a stream the HTTP status was 200; the error object alone says what failed.
        auto decoded = decodeResponse(500, data);
        m_final = decoded;
        return Event{decoded};
    }
    if (o.contains(QLatin1String("result")) || o.contains(QLatin1String("data"))) {
        // The 200 makes decodeResponse go on to the value; the 500 above makes an error without a
        // status come out as INTERNAL.
        m_final = decodeResponse(200, data);
        return Event{*m_final};
    }
    return std::nullopt;
}

} // namespace protocol
