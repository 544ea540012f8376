#pragma once
#include "platform/PhotoLibrary.h"

namespace platform {

// A settable answer, optionally failing writes; keeps what was added. Answers arrive from another
// thread, as on a phone.
class TestPhotoLibrary final : public PhotoLibrary
{
    Q_OBJECT
public:
    using PhotoLibrary::PhotoLibrary;
    void requestAddAuthorization(std::function<void(Authorization)> done) override;
    void addPicture(const QByteArray &encoded, std::function<void(bool ok)> done) override;
    QString location() const override { return QStringLiteral("~/Pictures/Lumora"); }

    void setAuthorization(Authorization authorization) { m_authorization = authorization; }
    void setFailing(bool failing) { m_failing = failing; }
    const QList<QByteArray> &added() const { return m_added; }
    int authorizationRequests() const { return m_requests; }

private:
    Authorization m_authorization = Authorization::Authorized;
    bool m_failing = false;
    QList<QByteArray> m_added;
    int m_requests = 0;
};

} // namespace platform
