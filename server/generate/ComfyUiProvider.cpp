/*
 * Turns a job into one prompt on a node-workflow engine and brings the finished picture back. The
 * settings, read once from the environment, hold a parsed workflow for each kind that has a file;
 * the provider looks up the job's kind and hands its workflow to a Run that lives for that job
 * alone. The Run uploads input pictures, fills the workflow with their stored names, queues it,
 * waits for its end and downloads what it saved. The prompt id set by queueing is what waiting,
 * stopping, fetching and clean-up work with, so they make sense only after queue() succeeded.
 * Failures travel as ProviderError values, a cancel as the Cancelled exception.
 */
#include "ComfyUiProvider.h"

#include "EngineSocket.h"
#include "ImageOps.h"
#include "RunControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <QtDebug>
#include <opencv2/imgproc.hpp>

#include <thread>

namespace generate {

namespace {

using namespace engine;
using protocol::StatusCode;

constexpr const char *kEngine = "comfyui";
constexpr int kSide = 1024;       // pictures the default workflows make are about 1024×1024
constexpr int kUpscaleSide = 768; // the upscale workflow doubles it

// Ties a job kind to its workflow file. Both loading and checking read this table, so a new kind
// needs one row here; the "holds none of" message in fromEnvironment() spells the file names out
// by hand.
struct KindFile {
    JobKind kind;
    const char *file;
    QStringList placeholders; // what a workflow of this kind must hold
};

const std::vector<KindFile> &kindFiles()
{
    // Built on the first call and kept for the life of the program, so references to it stay
    // valid.
    static const std::vector<KindFile> files{
        {JobKind::Text, "text.json", {QStringLiteral("prompt")}},
        {JobKind::Restyle, "restyle.json", {QStringLiteral("image")}},
        {JobKind::Upscale, "upscale.json", {QStringLiteral("image")}},
        {JobKind::FaceSwap, "faceswap.json", {QStringLiteral("image"), QStringLiteral("face")}},
    };
    return files;
}

// Matches {{name}} with lower-case letters only: {{seed2}} or {{Seed}} is no placeholder and stays
// in the workflow as plain text.
const QRegularExpression &placeholder()
{
    thread_local const QRegularExpression re(QStringLiteral("\\{\\{([a-z]+)\\}\\}"));
    return re;
}

// Walks the JSON tree and rebuilds it from copies, so the caller's workflow is left as it was.
// Values are filled, object keys are not; numbers, booleans and null pass through.
QJsonValue fillValue(const QJsonValue &value, const QVariantMap &values)
{
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            *it = fillValue(*it, values);
        return o;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        for (auto it = a.begin(); it != a.end(); ++it)
            *it = fillValue(*it, values);
        return a;
    }
    if (!value.isString())
        return value;
    const QString text = value.toString();
    // match() finds a placeholder anywhere in the text, hence the length test: "{{seed}}" is 8
    // long and so is its match, so it is replaced by the value with its own type, a JSON number.
    // "a {{seed}}" is 10 long and goes on to the text path below. An unknown name goes there too.
    const auto whole = placeholder().match(text);
    if (whole.hasMatch() && whole.capturedLength() == text.size() && values.contains(whole.captured(1)))
        return QJsonValue::fromVariant(values.value(whole.captured(1)));
    QString out;
    qsizetype at = 0;
    // With width 1024 and height 768, "{{width}}x{{height}}" becomes "1024x768"; a name without a
    // value keeps its braces. The search runs over the original text, so a prompt that itself
    // contains "{{seed}}" is inserted literally and not filled again.
    for (auto it = placeholder().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        out += values.contains(m.captured(1)) ? values.value(m.captured(1)).toString() : m.captured(0);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A body that is not a JSON object gives an empty object. Callers therefore need no parse check of
// their own: a missing field reads as an empty string or array.
QJsonObject objectOf(const Reply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

// One run on the engine: its prompt id, the socket its progress comes on, and the clean-up.
class Run {
public:
    Run(const ComfyUiSettings &settings) : m_settings(settings) {}
    // Runs on every way out of a job, also when Cancelled passes through. By then picture() has
    // already read the history entry and downloaded the file, so deleting the entry loses nothing.
    ~Run()
    {
        if (!m_promptId.isEmpty()) // finished or not, the engine's history keeps nothing of ours
            quickCall(m_settings.endpoint, "POST", m_settings.endpoint.path(QStringLiteral("/history")),
                      json({{QStringLiteral("delete"), QJsonArray{m_promptId}}}));
    }

    ProviderResult run(const Job &job, const QJsonObject &workflow);

private:
    std::optional<QString> upload(const cv::Mat &picture, ProviderError *error);
    std::optional<ProviderError> queue(const QJsonObject &workflow);
    // Waits for the prompt to finish; an error when it failed.
    std::optional<ProviderError> wait();
    // nullopt while the prompt has no history yet; else its entry.
    std::optional<QJsonObject> history(ProviderError *error);
    // Needs a prompt id. Its own calls are not checked for success, since the caller is giving up
    // on the prompt anyway.
    void stop();
    ProviderResult picture(const QJsonObject &entry);

    // A reference, not a copy: the settings must outlive the Run.
    const ComfyUiSettings &m_settings;
    // Links the socket to the prompt: the same id goes into the /ws address and the /prompt body.
    // It is new for each Run, so two jobs do not share one.
    const QString m_clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Empty until the engine accepted the prompt; the destructor takes empty as "nothing to
    // delete".
    QString m_promptId;
    EngineSocket m_socket;
};

// Sends a picture as PNG and returns the name the workflow must load it by. That name comes from
// the engine's answer, not from the one sent, because the engine may store the file under another
// name or in a subfolder. On nullopt, *error is set.
std::optional<QString> Run::upload(const cv::Mat &picture, ProviderError *error)
{
    const QByteArray png = encodePng(picture);
    if (png.isEmpty()) {
        *error = refused();
        return std::nullopt;
    }
    httplib::Request request;
    request.method = "POST";
    request.path = m_settings.endpoint.path(QStringLiteral("/upload/image"));
    // A random name keeps two jobs from replacing each other's input, which "overwrite" would
    // otherwise allow.
    const std::string name = "lumora-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".png";
    setMultipart(request, {{"image", png.toStdString(), name, "image/png"}, {"type", "input", {}, {}}, {"overwrite", "true", {}, {}}});
    const Reply reply = exchange(m_settings.endpoint, std::move(request), 120, [] { checkpoint(); });
    const QJsonObject o = objectOf(reply);
    const QString stored = o.value(QLatin1String("name")).toString();
    // A 200 without a stored name counts as a failure too, because the workflow would have nothing
    // to load.
    if (reply.status != 200 || stored.isEmpty()) {
        *error = failure(kEngine, "/upload/image", reply);
        return std::nullopt;
    }
    const QString subfolder = o.value(QLatin1String("subfolder")).toString();
    // A file "a.png" in subfolder "in" is returned as "in/a.png".
    return subfolder.isEmpty() ? stored : subfolder + QLatin1Char('/') + stored;
}

// Returns nullopt when the engine took the prompt, and from then on m_promptId is set. A socket
// that does not open is no error: wait() sees it closed and polls the history.
std::optional<ProviderError> Run::queue(const QJsonObject &workflow)
{
    // The socket first, so that no message of the prompt goes by before it listens.
    if (!m_socket.open(m_settings.endpoint, m_settings.endpoint.path(QStringLiteral("/ws?clientId=")) + m_clientId.toStdString()))
        qInfo("generate: comfyui: no progress socket; following the prompt through /history");
    const Reply reply = quickCall(m_settings.endpoint, "POST", m_settings.endpoint.path(QStringLiteral("/prompt")),
                                  json({{QStringLiteral("prompt"), workflow}, {QStringLiteral("client_id"), m_clientId}}));
    m_promptId = objectOf(reply).value(QLatin1String("prompt_id")).toString();
    if (reply.status != 200 || m_promptId.isEmpty()) {
        // A refusal may still carry an id. Clearing it keeps the destructor from asking the engine
        // to delete a prompt it did not accept.
        m_promptId.clear();
        return failure(kEngine, "/prompt", reply);
    }
    return std::nullopt;
}

// Has three outcomes: an entry, nullopt with *error filled in, or nullopt with *error untouched
// because the prompt is not listed yet. Callers tell the last two apart by an empty error message,
// so they must pass in an error that has not been used.
std::optional<QJsonObject> Run::history(ProviderError *error)
{
    const Reply reply = quickCall(m_settings.endpoint, "GET", m_settings.endpoint.path(QStringLiteral("/history/") + m_promptId));
    if (reply.status != 200) {
        *error = failure(kEngine, "/history", reply);
        return std::nullopt;
    }
    // The answer is an object keyed by prompt id.
    const QJsonValue entry = objectOf(reply).value(m_promptId);
    if (!entry.isObject())
        return std::nullopt;
    return entry.toObject();
}

void Run::stop()
{
    // Running: interrupt that prompt (engines that do not know prompt_id stop the one running, which
    // is ours). Waiting: take it out of the line.
    const Reply queue = quickCall(m_settings.endpoint, "GET", m_settings.endpoint.path(QStringLiteral("/queue")));
    const QJsonObject lines = objectOf(queue);
    // An item in either line is an array with the prompt id at index 1. A shorter item yields an
    // undefined value there, which reads as an empty string and matches nothing.
    auto holds = [&](const char *line) {
        for (const QJsonValue &item : lines.value(QLatin1String(line)).toArray())
            if (item.toArray().at(1).toString() == m_promptId)
                return true;
        return false;
    };
    // A prompt found in neither line has already ended, so nothing is sent.
    if (holds("queue_running"))
        quickCall(m_settings.endpoint, "POST", m_settings.endpoint.path(QStringLiteral("/interrupt")),
                  json({{QStringLiteral("prompt_id"), m_promptId}}));
    else if (holds("queue_pending"))
        quickCall(m_settings.endpoint, "POST", m_settings.endpoint.path(QStringLiteral("/queue")),
                  json({{QStringLiteral("delete"), QJsonArray{m_promptId}}}));
}

// Loops until the prompt ends, by socket messages while the socket is open and by /history
// otherwise. nullopt means that it ended without an error, not that it saved a picture; picture()
// finds that out.
std::optional<ProviderError> Run::wait()
{
    QElapsedTimer clock, sinceHistory;
    clock.start();
    sinceHistory.start();
    for (;;) {
        try {
            checkpoint();
        } catch (const Cancelled &) {
            // The engine knows nothing of our cancel: without this call it would go on painting a
            // picture nobody waits for. The exception then goes on to the caller.
            stop();
            throw;
        }
        // The clock starts with the wait, so time spent in the engine's line counts as well. The
        // default of 600 s is compared as 600000 ms; the cast keeps a very large setting from
        // overflowing int.
        if (clock.elapsed() > qint64(m_settings.timeoutSeconds) * 1000) {
            qWarning("generate: comfyui: prompt %s took more than %d s", qPrintable(m_promptId), m_settings.timeoutSeconds);
            stop();
            return tooSlow();
        }
        // A message of this prompt either ends the wait or leads back to the top of the loop, so
        // the cancel and time checks run between messages.
        if (m_socket.isOpen()) {
            if (const auto message = m_socket.next(250)) {
                const QJsonObject o = QJsonDocument::fromJson(*message).object();
                const QString type = o.value(QLatin1String("type")).toString();
                const QJsonObject data = o.value(QLatin1String("data")).toObject();
                // Skips messages about other prompts and those that name no prompt at all.
                if (data.value(QLatin1String("prompt_id")).toString() != m_promptId)
                    continue;
                if (type == QLatin1String("progress")) {
                    // Step 5 of 20 is reported as 0.25. Without the test for max, a message
                    // lacking it would divide by zero.
                    const double max = data.value(QLatin1String("max")).toDouble();
                    if (max > 0)
                        checkpoint(Stage::Painting, data.value(QLatin1String("value")).toDouble() / max);
                } else if (type == QLatin1String("execution_success")
                           || (type == QLatin1String("executing") && data.value(QLatin1String("node")).isNull())) {
                    // An "executing" message whose node is null says that no node is left to run.
                    // A message with no "node" field does not count, since a missing value is
                    // undefined rather than null.
                    return std::nullopt;
                } else if (type == QLatin1String("execution_error") || type == QLatin1String("execution_interrupted")) {
                    // simplified() turns line breaks into spaces and the cuts at 80 and 300
                    // characters bound the length, so the engine's text stays one log line.
                    qWarning("generate: comfyui: prompt %s: %s in node %s: %s", qPrintable(m_promptId), qPrintable(type),
                             qPrintable(data.value(QLatin1String("node_type")).toString().left(80)),
                             qPrintable(data.value(QLatin1String("exception_message")).toString().simplified().left(300)));
                    return refused();
                }
                continue;
            }
            // A quiet socket is trusted for 5 s before the history is asked. One that closed
            // during next() fails the first test, so the history is asked at once.
            if (m_socket.isOpen() && sinceHistory.elapsed() < 5000)
                continue;
        } else {
            // Short sleeps keep a cancel quick to take effect, while the history is asked about
            // once a second, roughly every fourth round.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (sinceHistory.elapsed() < 1000)
                continue;
        }
        // No socket, or a quiet one: the history tells whether the prompt ended.
        sinceHistory.restart();
        // Fresh in each round, because history() signals "not yet" by leaving it untouched.
        ProviderError error;
        const auto entry = history(&error);
        if (!entry && !error.message.isEmpty())
            return error;
        if (entry) {
            const QJsonObject status = entry->value(QLatin1String("status")).toObject();
            if (status.value(QLatin1String("status_str")).toString() == QLatin1String("error")) {
                qWarning("generate: comfyui: prompt %s failed", qPrintable(m_promptId));
                return refused();
            }
            // Either sign is enough. An entry with neither sends the loop round again.
            if (status.value(QLatin1String("completed")).toBool() || !entry->value(QLatin1String("outputs")).toObject().isEmpty())
                return std::nullopt;
        }
    }
}

// Picks the picture the workflow saved from its history entry and downloads it. Pictures of any
// type but "output" are passed over.
ProviderResult Run::picture(const QJsonObject &entry)
{
    const QJsonObject outputs = entry.value(QLatin1String("outputs")).toObject();
    QJsonObject image;
    // The break leaves just the inner loop; the isEmpty() test ends the outer one, so the first
    // match wins. Nodes come in the order of their ids as text, in which "10" stands before "9".
    for (auto it = outputs.begin(); it != outputs.end() && image.isEmpty(); ++it)
        for (const QJsonValue &candidate : it->toObject().value(QLatin1String("images")).toArray())
            if (candidate.toObject().value(QLatin1String("type")).toString() == QLatin1String("output")) {
                image = candidate.toObject();
                break;
            }
    if (image.isEmpty()) {
        qWarning("generate: comfyui: prompt %s saved no picture (the workflow needs a SaveImage node)", qPrintable(m_promptId));
        return refused();
    }
    // File and folder names may hold characters with a meaning in a query: "a b&c.png" must go out
    // as "a%20b%26c.png", or the engine would read a name ending at the "&".
    auto encoded = [&](const char *key) {
        return QUrl::toPercentEncoding(image.value(QLatin1String(key)).toString()).toStdString();
    };
    const std::string path = m_settings.endpoint.path(QStringLiteral("/view")) + "?filename=" + encoded("filename")
                             + "&subfolder=" + encoded("subfolder") + "&type=output";
    checkpoint(Stage::Finishing, 0.0);
    httplib::Request request;
    request.method = "GET";
    request.path = path;
    const Reply reply = exchange(m_settings.endpoint, std::move(request), 120, [] { checkpoint(); });
    if (reply.status != 200)
        return failure(kEngine, "/view", reply);
    return finishedPicture(kEngine, QStringLiteral("prompt ") + m_promptId, reply.body);
}

// The order is fixed by what each step needs: uploads first, since the workflow must name the
// stored files, then filling and queueing, then the wait, and last the history entry that tells
// where the picture is.
ProviderResult Run::run(const Job &job, const QJsonObject &workflow)
{
    // The same size fills {{width}} and {{height}} and shapes the uploaded picture in the plain
    // image case below, so the two agree.
    const QSize size = sizeFor(jobAspect(job), kSide, 64);
    // A workflow may leave any of these out; a value is looked up only when its placeholder turns
    // up. An empty prompt is replaced by a stock one.
    QVariantMap values{{QStringLiteral("prompt"), job.prompt.isEmpty() ? QStringLiteral("a beautiful picture") : job.prompt},
                       {QStringLiteral("negative"), QStringLiteral("blurry, low quality, deformed, watermark")},
                       {QStringLiteral("seed"), newSeed()},
                       {QStringLiteral("width"), size.width()},
                       {QStringLiteral("height"), size.height()},
                       {QStringLiteral("checkpoint"), m_settings.checkpoint}};
    ProviderError error;
    if (job.kind == JobKind::FaceSwap) {
        // The order of job.images matters: the first is the picture to change, the second the face
        // to put in.
        for (const auto &[index, key] : {std::pair{0, "image"}, std::pair{1, "face"}}) {
            const auto name = upload(ops::fitLongSide(job.images.at(size_t(index)).pixels, kSide), &error);
            if (!name)
                return error;
            values.insert(QLatin1String(key), *name);
        }
    } else if (job.kind != JobKind::Text) {
        cv::Mat input;
        if (job.kind == JobKind::Upscale) {
            input = preparedInput(job, kUpscaleSide);
            // The long side is capped at 768 but never raised: a 600×400 input asks for 600 at an
            // aspect of 1.5. The division needs an input with at least one row.
            const QSize fit = sizeFor(double(input.cols) / input.rows, std::min(kUpscaleSide, std::max(input.cols, input.rows)), 8);
            cv::resize(input, input, cv::Size(fit.width(), fit.height()), 0, 0, cv::INTER_AREA);
        } else {
            // cv::resize stretches to exactly the size given, so the shape is kept only as far as
            // the job's aspect matches the prepared input.
            cv::resize(preparedInput(job, kSide * 2), input, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
        }
        const auto name = upload(input, &error);
        if (!name)
            return error;
        values.insert(QStringLiteral("image"), *name);
    }
    // A cancel noticed here costs nothing, since no prompt is queued yet.
    checkpoint(Stage::Painting, 0.0);
    if (const auto refusal = queue(ComfyUiProvider::filled(workflow, values)))
        return *refusal;
    if (const auto failed = wait())
        return *failed;
    // wait() may have learnt of the end from the socket alone, so the entry is read here. If it is
    // missing without an error, the job counts as refused.
    const auto entry = history(&error);
    if (!entry)
        return error.message.isEmpty() ? refused() : error;
    return picture(*entry);
}

} // namespace

std::optional<QJsonObject> ComfyUiSettings::readWorkflow(const QByteArray &text, JobKind kind, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    // An empty object is refused as well, as it has no node to run.
    if (!doc.isObject() || doc.object().isEmpty()) {
        *error = QStringLiteral("is not a workflow in API format (a JSON object of nodes): %1").arg(parse.errorString());
        return std::nullopt;
    }
    for (auto it = doc.object().begin(); it != doc.object().end(); ++it)
        if (!it->isObject() || !it->toObject().value(QLatin1String("class_type")).isString()) {
            *error = QStringLiteral("is not in API format: node \"%1\" has no class_type (export it with \"Save (API)\")").arg(it.key());
            return std::nullopt;
        }
    // Looks for the exact spelling, such as {{prompt}}, anywhere in the raw text. Spaces inside
    // the braces make it fail here, just as placeholder() would not match them later.
    const QString flat = QString::fromUtf8(text);
    for (const auto &file : kindFiles())
        if (file.kind == kind)
            for (const QString &name : file.placeholders)
                if (!flat.contains(QStringLiteral("{{%1}}").arg(name))) {
                    *error = QStringLiteral("does not use {{%1}}").arg(name);
                    return std::nullopt;
                }
    return doc.object();
}

// Stops at the first problem, with *error naming it. One bad workflow file thus fails the whole
// provider, whereas an absent file merely drops its kind.
std::optional<ComfyUiSettings> ComfyUiSettings::fromEnvironment(QString *error)
{
    ComfyUiSettings s;
    const auto endpoint = endpointFromEnvironment("LUMORA_COMFYUI_URL", QStringLiteral("comfyui"), error);
    if (!endpoint)
        return std::nullopt;
    s.endpoint = *endpoint;
    s.checkpoint = qEnvironmentVariable("LUMORA_COMFYUI_CHECKPOINT").trimmed();
    s.timeoutSeconds = secondsFromEnvironment("LUMORA_COMFYUI_TIMEOUT", s.timeoutSeconds);
    const QString folder = qEnvironmentVariable("LUMORA_COMFYUI_WORKFLOWS").trimmed();
    // A mistyped folder is an error and does not fall back to the built-in workflows. An unset one
    // skips this check, and the files come from the Qt resources under :/comfyui.
    if (!folder.isEmpty() && !QDir(folder).exists()) {
        *error = QStringLiteral("LUMORA_COMFYUI_WORKFLOWS: %1 is not a folder").arg(folder);
        return std::nullopt;
    }
    bool loadsCheckpoint = false;
    for (const auto &file : kindFiles()) {
        QFile f((folder.isEmpty() ? QStringLiteral(":/comfyui") : folder) + QLatin1Char('/') + QLatin1String(file.file));
        if (!f.exists())
            continue; // that kind is not offered
        // Workflows over 4 MiB (4194304 bytes) are turned down before being read into memory.
        if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024) {
            *error = QStringLiteral("comfyui workflow %1 cannot be read").arg(f.fileName());
            return std::nullopt;
        }
        const QByteArray text = f.readAll();
        QString problem;
        auto workflow = readWorkflow(text, file.kind, &problem);
        if (!workflow) {
            *error = QStringLiteral("comfyui workflow %1 %2").arg(f.fileName(), problem);
            return std::nullopt;
        }
        // Remembers whether any workflow mentions the model file, so that a set which never loads
        // one works without LUMORA_COMFYUI_CHECKPOINT.
        loadsCheckpoint = loadsCheckpoint || text.contains("{{checkpoint}}");
        s.workflows.emplace(file.kind, *workflow);
    }
    if (s.workflows.empty()) {
        *error = QStringLiteral("LUMORA_COMFYUI_WORKFLOWS: %1 holds none of text.json, restyle.json, upscale.json, faceswap.json").arg(folder);
        return std::nullopt;
    }
    if (loadsCheckpoint && s.checkpoint.isEmpty()) {
        *error = QStringLiteral("the comfyui provider needs LUMORA_COMFYUI_CHECKPOINT (the model file its workflows load, "
                                "as the engine lists it)");
        return std::nullopt;
    }
    return s;
}

ComfyUiProvider::ComfyUiProvider(ComfyUiSettings settings) : m_settings(std::move(settings)) {}

Capabilities ComfyUiProvider::capabilities() const
{
    Capabilities c;
    // Cleared first, so that the list holds exactly the kinds with a workflow, whatever a fresh
    // Capabilities contains.
    c.kinds.clear();
    for (const auto &[kind, workflow] : m_settings.workflows)
        c.kinds.push_back(kind);
    return c;
}

// Works on a copy, so the stored workflow keeps its placeholders for the next job.
QJsonObject ComfyUiProvider::filled(const QJsonObject &workflow, const QVariantMap &values)
{
    return fillValue(workflow, values).toObject();
}

ProviderResult ComfyUiProvider::run(const Job &job)
{
    const auto it = m_settings.workflows.find(job.kind);
    if (it == m_settings.workflows.end())
        return ProviderError{StatusCode::FailedPrecondition, QStringLiteral("This server can't make this kind of picture.")};
    // Destroyed on return, after the result is complete; that is when the prompt leaves the
    // engine's history.
    Run run(m_settings);
    return run.run(job, it->second);
}

} // namespace generate
