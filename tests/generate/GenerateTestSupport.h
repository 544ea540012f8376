/*
 * Supplies the tests with requests and reads back the answers. TestEnvironment keeps templates,
 * quota and records in plain members that a test fills beforehand and inspects afterwards. Small
 * builders wrap values for template documents, and the picture helpers take a cv::Mat through
 * encoding and Base64 into a request payload; replyPicture() goes the opposite way from a result
 * to a cv::Mat.
 */
#pragma once
// Shared pieces of the generate tests: an in-memory environment, template documents and real pictures.
#include "GenerateEnvironment.h"
#include "TestPaths.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <map>
#include <mutex>
#include <vector>

namespace gentest {

inline const QString kDevice = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

class TestEnvironment : public generate::Environment {
public:
    std::map<QString, protocol::Document> templates;
    bool inMaintenance = false;
    int dailyLimit = 50;
    std::map<QString, int> used;
    int taken = 0;
    int refunded = 0;
    std::vector<generate::GenerationRecord> records;
    QStringList lookedUp;

    std::optional<protocol::Document> templateDocument(const QString &id) override
    {
        // Logged before the search, so ids that are not found are listed too, and repeated lookups
        // appear repeatedly.
        lookedUp << id;
        const auto it = templates.find(id);
        if (it == templates.end())
            return std::nullopt;
        return it->second;
    }
    bool maintenance() override { return inMaintenance; }
    bool takeQuotaUnit(const QString &uid) override
    {
        // An unknown uid starts at 0 through operator[]. With the limit of 50 the 50th call sees
        // 49 and passes, the 51st sees 50 and is refused without changing a count.
        if (used[uid] >= dailyLimit)
            return false;
        ++used[uid];
        ++taken;
        return true;
    }
    // Lowers the user's count but leaves taken alone, so taken minus refunded is the net number of
    // units spent. It does not check for an earlier take: a refund on a fresh uid gives -1.
    void refundQuotaUnit(const QString &uid) override
    {
        --used[uid];
        ++refunded;
    }
    void record(const generate::GenerationRecord &record) override { records.push_back(record); }
};

inline protocol::Value text(const QString &s)
{
    protocol::Value v;
    v.type = protocol::ValueType::String;
    v.text = s;
    return v;
}

inline protocol::Value boolean(bool b)
{
    protocol::Value v;
    v.type = protocol::ValueType::Boolean;
    v.boolean = b;
    return v;
}

inline protocol::Value integer(qint64 i)
{
    protocol::Value v;
    v.type = protocol::ValueType::Integer;
    v.integer = i;
    return v;
}

inline protocol::Value timestamp(qint64 micros)
{
    protocol::Value v;
    v.type = protocol::ValueType::Timestamp;
    v.timestampMicros = micros;
    return v;
}

inline protocol::Value textList(const QStringList &items)
{
    protocol::Value v;
    v.type = protocol::ValueType::Array;
    for (const auto &i : items)
        v.array.push_back(text(i));
    return v;
}

inline protocol::Document templateDoc(const QString &id, protocol::ValueMap fields)
{
    protocol::Document d;
    d.name = QStringLiteral("projects/demo/databases/(default)/documents/templates/") + id;
    d.fields = std::move(fields);
    // A title is added only if the test gave none, so a test can set its own.
    if (!d.fields.count(QStringLiteral("title")))
        d.fields[QStringLiteral("title")] = text(QStringLiteral("A template"));
    return d;
}

// Milliseconds times 1000, so the last three digits are always 0.
inline qint64 nowMicros() { return QDateTime::currentMSecsSinceEpoch() * 1000; }

// qFatal ends the whole test program, so callers never get an empty picture.
inline cv::Mat fixture(const char *name)
{
    cv::Mat m = cv::imread(testpaths::fixture(QLatin1String(name)).toStdString(), cv::IMREAD_COLOR);
    if (m.empty())
        qFatal("missing fixture %s", name);
    return m;
}

// The default, JPEG, is lossy: decoded pixels differ slightly from the source, so pass ".png"
// where they must match exactly.
inline QByteArray encode(const cv::Mat &image, const char *ext = ".jpg")
{
    std::vector<uchar> buf;
    cv::imencode(ext, image, buf);
    return QByteArray(reinterpret_cast<const char *>(buf.data()), qsizetype(buf.size()));
}

inline QString base64(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }
inline QString jpegBase64(const cv::Mat &image) { return base64(encode(image, ".jpg")); }

inline cv::Mat decode(const QByteArray &bytes)
{
    const cv::Mat buf(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.constData()));
    return cv::imdecode(buf, cv::IMREAD_COLOR);
}

// The images are expected as Base64 text, such as jpegBase64() returns; their order is kept.
inline QJsonObject payload(const QString &mode, const QStringList &images)
{
    QJsonArray list;
    for (const auto &i : images)
        list.append(i);
    return QJsonObject{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("mode"), mode}, {QStringLiteral("images"), list}};
}

// The picture of a successful answer, or a failed check.
inline cv::Mat replyPicture(const protocol::CallableResult &result, QByteArray *bytesOut = nullptr)
{
    if (const auto *error = std::get_if<protocol::CallableError>(&result)) {
        qWarning("unexpected error %s: %s", qPrintable(protocol::statusName(error->code)), qPrintable(error->message));
        return {};
    }
    const QJsonObject reply = std::get<QJsonValue>(result).toObject();
    // Strict decoding: one invalid character gives an empty Mat instead of being skipped.
    const auto bytes = QByteArray::fromBase64Encoding(reply.value(QStringLiteral("image")).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return {};
    // Written only once the Base64 has decoded; after an error the caller's array keeps its old
    // content.
    if (bytesOut)
        *bytesOut = *bytes;
    return decode(*bytes);
}

} // namespace gentest
