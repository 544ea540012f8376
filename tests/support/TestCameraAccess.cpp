/*
 * Counts a camera request, sets the status at once and gives the answer from a new thread.
 */
#include "TestCameraAccess.h"

#include <QThread>

namespace platform {

void TestCameraAccess::requestAccess(std::function<void(bool)> done)
{
    ++m_requests;
    m_status = m_answer ? Status::Authorized : Status::Denied;
    // Copied so that the thread does not read m_answer.
    const bool answer = m_answer;
    QThread *thread = QThread::create([done = std::move(done), answer] {
        if (done)
            done(answer);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace platform
