/*
 * Answers each request from a newly started thread, but updates the request count and the kept
 * pictures on the calling thread before that thread starts, so a test can read them as soon as the
 * call returns.
 */
#include "TestPhotoLibrary.h"

#include <QThread>

namespace platform {
namespace {
void onOtherThread(std::function<void()> work)
{
    QThread *thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
} // namespace

void TestPhotoLibrary::requestAddAuthorization(std::function<void(Authorization)> done)
{
    ++m_requests;
    // Copied now, so a later setAuthorization cannot change an answer already under way.
    const Authorization answer = m_authorization;
    onOtherThread([done = std::move(done), answer] {
        if (done)
            done(answer);
    });
}

void TestPhotoLibrary::addPicture(const QByteArray &encoded, std::function<void(bool)> done)
{
    const bool ok = !m_failing;
    if (ok)
        m_added.append(encoded);
    onOtherThread([done = std::move(done), ok] {
        if (done)
            done(ok);
    });
}

} // namespace platform
