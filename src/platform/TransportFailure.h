#pragma once
// Whether a network reply failed on the connection (refused, reset, cut off midway, aborted), as
// opposed to the network stack reporting an HTTP error status as an error. A body that came with a
// transport failure is incomplete, whatever status line preceded it.
#include <QNetworkReply>

namespace platform {

inline bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

} // namespace platform
