/*
 * Turns failures of backend calls into translated sentences for the user. The errors share
 * description() as their one source of text, and what() hands out the same words as UTF-8 for code
 * that knows only std::exception. Service answers carry a kind, a text and a retry mark, while
 * network failures keep their numeric code and are worded only when asked.
 */
#include "BackendError.h"

#include <QCoreApplication>
#include <QNetworkReply>

const char *DescribedError::what() const noexcept
{
    // The bytes are kept in the exception because the returned pointer refers to them. It holds
    // until the next what() call or the end of the exception.
    m_what = description().toUtf8();
    return m_what.constData();
}

BackendError BackendError::message(const QString &text)
{
    return BackendError(Kind::Message, text);
}

BackendError BackendError::transient(const QString &text)
{
    // Only retryable() shows the difference from message(): operator== compares kind and text, so
    // both compare equal for the same text.
    return BackendError(Kind::Message, text, true);
}

BackendError BackendError::maintenance()
{
    return BackendError(Kind::Maintenance, QString());
}

QString BackendError::description() const
{
    return m_kind == Kind::Maintenance ? maintenanceText() : m_text;
}

QString BackendError::maintenanceText()
{
    return QCoreApplication::translate("BackendError", "Lumora is being updated. Please try again in a few minutes.");
}

QString BackendError::safetyBlockedText()
{
    return QCoreApplication::translate(
        "BackendError",
        "The AI couldn't use this photo, so your credit was refunded. Please try a different photo — clear, "
        "well-lit selfies work best.");
}

QString BackendError::internalText()
{
    return QCoreApplication::translate("BackendError",
                                       "We couldn't create this image. Your credit was refunded — please try another photo.");
}

QString BackendError::invalidReplyText()
{
    return QCoreApplication::translate("BackendError", "Something went wrong. Please try again.");
}

QString CancelledError::description() const
{
    return QCoreApplication::translate("BackendError", "The request was cancelled.");
}

QString NetworkError::description() const
{
    // Codes without a case of their own, such as a refused connection or a stream that stopped
    // early, get the general advice to check the connection.
    switch (QNetworkReply::NetworkError(m_code)) {
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return QCoreApplication::translate("NetworkError", "A secure connection to the server couldn't be made.");
    case QNetworkReply::OperationCanceledError:
        // Uses the "BackendError" context so that it shares one translation with CancelledError.
        return QCoreApplication::translate("BackendError", "The request was cancelled.");
    default:
        return QCoreApplication::translate("NetworkError",
                                           "Couldn't reach the server. Check your connection and try again.");
    }
}
