/*
 * Replaces the Qt message handler while the object lives: loader lines are kept, the rest goes on
 * to the previous handler. A static pointer leads the plain callback back to the object, so only
 * one may exist at a time.
 */
#pragma once
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects the loader's console lines (they go through the Qt message handler).
class ConsoleLines {
public:
    ConsoleLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(handler);
    }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.startsWith(QLatin1String("ImageLoader:"))) {
            // Qt calls the handler on the thread that logs, so the list is guarded.
            QMutexLocker lock(&s_current->m_mutex);
            s_current->m_lines.append(message);
            return;
        }
        s_current->m_previous(type, context, message);
    }
    static inline ConsoleLines *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
