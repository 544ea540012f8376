#pragma once
// Errors thrown by backend calls. Every one has a user-facing description that screens show unchanged.
#include <QString>
#include <exception>

class DescribedError : public std::exception {
public:
    virtual QString description() const = 0;
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// An answer of the functions service, mapped to what the user is told.
class BackendError : public DescribedError {
public:
    enum class Kind { Message, Maintenance };

    static BackendError message(const QString &text);
    // A failure that the same request may get past a little later: the service busy, timed out
    // or failing inside.
    static BackendError transient(const QString &text);
    static BackendError maintenance();

    Kind kind() const { return m_kind; }
    bool retryable() const { return m_retryable; }
    QString text() const { return m_text; } // the carried text (empty for maintenance)
    QString description() const override;

    bool operator==(const BackendError &other) const { return m_kind == other.m_kind && m_text == other.m_text; }

    // Fixed texts (English is the translation key).
    static QString maintenanceText();
    static QString safetyBlockedText();
    static QString internalText();
    static QString invalidReplyText();

private:
    BackendError(Kind kind, QString text, bool retryable = false)
        : m_kind(kind), m_text(std::move(text)), m_retryable(retryable) {}
    Kind m_kind;
    QString m_text;
    bool m_retryable;
};

// The request never got an answer from the service: no connection, refused, TLS, and so on.
class NetworkError : public DescribedError {
public:
    NetworkError(int code, QString detail) : m_code(code), m_detail(std::move(detail)) {}
    int code() const { return m_code; } // QNetworkReply::NetworkError
    // What the user is told: the network stack's own words ("Connection refused") mean nothing to them.
    QString description() const override;
    QString detail() const { return m_detail; } // the network stack's text, for logs

private:
    int m_code;
    QString m_detail;
};

// The call was abandoned by the app itself (its backend client went away while waiting).
class CancelledError : public DescribedError {
public:
    QString description() const override;
};
