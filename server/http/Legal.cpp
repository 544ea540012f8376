#include "Legal.h"

#include <QMap>
#include <QStringList>
#include <algorithm>

namespace legal {
namespace {

struct Page
{
    const char *title;
    const char *body; // HTML paragraphs
};

// Short and true to what this software does: pictures go to the operator's backend to be
// generated; the photos are not kept there, a finished picture only until the app has picked it
// up (at most a day); the gallery stays on the device.
const QMap<QString, QMap<QString, Page>> &pages()
{
    static const QMap<QString, QMap<QString, Page>> all{
        {QStringLiteral("en"),
         {{QStringLiteral("terms"),
           {"Terms of Use",
            "<p>Lumora turns your photos or a short text into generated pictures. By using the app you agree to "
            "these terms.</p>"
            "<p>Only upload photos you have the right to use, and do not upload photos of other people without "
            "their consent. Do not use the app to make pictures that are unlawful, that harass anyone or that "
            "pretend to be real evidence.</p>"
            "<p>Generated pictures can be wrong or unexpected. The app is provided as it is, without warranty; "
            "the service may change, be limited per day or be unavailable at times.</p>"
            "<p>The pictures you make are yours to use within the law.</p>"}},
          {QStringLiteral("privacy"),
           {"Privacy Policy",
            "<p>Your gallery is kept only on your device. We do not have a copy of it.</p>"
            "<p>When you create a picture, the photos and text of that request are sent to our server, used to "
            "make the picture and not kept after the answer has been sent. The finished picture waits on the server "
            "until your app has received it, in case the connection was lost, and is deleted then or after 24 hours at "
            "the latest.</p>"
            "<p>The app signs in anonymously and sends usage events (such as a generation starting, succeeding or "
            "failing) with a random device identifier. It sends no name, address or contact details.</p>"
            "<p>You can stop all of this at any time by deleting the app; the support identifier in Settings lets "
            "us find your anonymous account if you ask us to delete it.</p>"}},
          {QStringLiteral("eula"),
           {"End User Licence Agreement",
            "<p>This licence lets you install and use Lumora on devices you own or control, for your personal "
            "use.</p>"
            "<p>You may not sell, rent or redistribute the app, nor try to get around its limits or the security "
            "of its service.</p>"
            "<p>The app comes without warranty. As far as the law allows, we are not liable for indirect damage "
            "arising from its use. This licence ends when you stop using the app or break its terms.</p>"}}}},
        {QStringLiteral("de"),
         {{QStringLiteral("terms"),
           {"Nutzungsbedingungen",
            "<p>Lumora macht aus deinen Fotos oder einem kurzen Text generierte Bilder. Mit der Nutzung der App "
            "stimmst du diesen Bedingungen zu.</p>"
            "<p>Lade nur Fotos hoch, die du verwenden darfst, und keine Fotos anderer Menschen ohne deren "
            "Einverständnis. Erstelle keine Bilder, die rechtswidrig sind, jemanden belästigen oder sich als echte "
            "Beweise ausgeben.</p>"
            "<p>Generierte Bilder können falsch oder unerwartet sein. Die App wird so bereitgestellt, wie sie ist, "
            "ohne Gewähr; der Dienst kann sich ändern, pro Tag begrenzt oder zeitweise nicht erreichbar sein.</p>"
            "<p>Die Bilder, die du erstellst, darfst du im Rahmen der Gesetze nutzen.</p>"}},
          {QStringLiteral("privacy"),
           {"Datenschutzerklärung",
            "<p>Deine Galerie liegt nur auf deinem Gerät. Wir haben keine Kopie davon.</p>"
            "<p>Wenn du ein Bild erstellst, werden die Fotos und der Text dieser Anfrage an unseren Server "
            "gesendet, für das Bild verwendet und nach der Antwort nicht aufbewahrt. Das fertige Bild wartet auf dem "
            "Server, bis deine App es erhalten hat, falls die Verbindung abgerissen ist, und wird dann gelöscht, "
            "spätestens nach 24 Stunden.</p>"
            "<p>Die App meldet sich anonym an und sendet Nutzungsereignisse (etwa Start, Erfolg oder Fehlschlag "
            "einer Erstellung) mit einer zufälligen Gerätekennung. Sie sendet keinen Namen, keine Adresse und "
            "keine Kontaktdaten.</p>"
            "<p>Du kannst all das jederzeit beenden, indem du die App löschst; mit der Support-ID aus den "
            "Einstellungen finden wir dein anonymes Konto, wenn du uns bittest, es zu löschen.</p>"}},
          {QStringLiteral("eula"),
           {"Endbenutzer-Lizenzvertrag",
            "<p>Diese Lizenz erlaubt dir, Lumora auf Geräten, die dir gehören oder die du verwaltest, für deinen "
            "persönlichen Gebrauch zu installieren und zu nutzen.</p>"
            "<p>Du darfst die App nicht verkaufen, vermieten oder weitergeben und nicht versuchen, ihre Grenzen "
            "oder die Sicherheit ihres Dienstes zu umgehen.</p>"
            "<p>Die App wird ohne Gewähr bereitgestellt. Soweit gesetzlich zulässig, haften wir nicht für "
            "mittelbare Schäden aus ihrer Nutzung. Die Lizenz endet, wenn du die App nicht mehr nutzt oder gegen "
            "ihre Bedingungen verstößt.</p>"}}}},
    };
    return all;
}

QByteArray render(const QString &language, const Page &page)
{
    const QByteArray lang = language.toLatin1();
    return "<!DOCTYPE html>\n<html lang=\"" + lang + "\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + QByteArray(page.title) + "</title>"
           "<style>body{font-family:sans-serif;background:#0b0b12;color:#ececf1;margin:24px;line-height:1.5}"
           "h1{font-size:26px}p{font-size:16px}a{color:#a78bfa}</style></head><body>"
           "<h1>" + QByteArray(page.title) + "</h1>" + QByteArray(page.body) + "</body></html>\n";
}

} // namespace

QString languageFor(const QString &queryLanguage, const QString &acceptLanguage)
{
    const QString wanted = queryLanguage.trimmed().toLower();
    if (wanted == QLatin1String("de") || wanted == QLatin1String("en"))
        return wanted;
    // "de-CH, en;q=0.8": the best-rated of ours; equal ratings keep the header's order.
    QString best = QStringLiteral("en");
    double bestQuality = -1;
    for (const QString &entry : acceptLanguage.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(';'));
        const QString tag = parts.first().trimmed().toLower();
        double quality = 1;
        for (const QString &p : parts.mid(1)) {
            const QString param = p.trimmed();
            if (param.startsWith(QLatin1String("q="))) {
                bool ok = false;
                quality = param.mid(2).toDouble(&ok);
                if (!ok)
                    quality = 0;
            }
        }
        const QString primary = tag.section(QLatin1Char('-'), 0, 0);
        if ((primary == QLatin1String("de") || primary == QLatin1String("en")) && quality > 0 && quality > bestQuality) {
            best = primary;
            bestQuality = quality;
        }
    }
    return best;
}

void install(web::Router &server)
{
    server.Get(R"(/legal/(terms|privacy|eula))", [](const httplib::Request &req, httplib::Response &res) {
        const QString language = languageFor(QString::fromStdString(req.get_param_value("lang")),
                                             QString::fromStdString(req.get_header_value("Accept-Language")));
        const Page &page = pages().value(language).value(QString::fromStdString(req.matches[1]));
        const QByteArray html = render(language, page);
        res.status = 200;
        res.set_header("Content-Language", language.toStdString());
        res.set_header("Vary", "Accept-Language");
        res.set_header("Cache-Control", "public, max-age=3600");
        res.set_content(html.toStdString(), "text/html; charset=utf-8");
    });
}

} // namespace legal
