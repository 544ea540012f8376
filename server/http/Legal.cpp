/*
 * Serves the legal pages as self-contained HTML in the language that suits the reader best. A
 * request goes from install()'s handler to languageFor(), which picks a language from the query or
 * the Accept-Language header, then to the table in pages() for the text, and last to render() for
 * the document around it. The table is the single source for which languages exist: a language
 * added there is offered without a change to the selection. English is the fallback at each step,
 * so its entry must hold all three pages.
 */
#include "Legal.h"

#include <QMap>
#include <QStringList>
#include <algorithm>

namespace legal {
namespace {

// One page in one language. Both members point at string literals, which last as long as the
// program, so a Page can be copied freely and nothing has to be released. A default Page, as
// QMap::value() gives for a missing key, has null pointers and would render as an empty page.
struct Page
{
    // Plain text, used for both the browser title and the heading. It goes into the HTML
    // unescaped, so a title with & or < has to be written as an entity.
    const char *title;
    // Inserted as it stands, so each paragraph brings its own tags and these must be balanced. The
    // bytes are sent as UTF-8, which means this source has to be saved and compiled as UTF-8.
    const char *body; // HTML paragraphs
};

// Short and true to what this software does: pictures go to the operator's backend to be
// generated; the photos are not kept there, a finished picture only until the app has picked it
// up (at most a day); the gallery stays on the device.
const QMap<QString, QMap<QString, Page>> &pages()
{
    // Language, then page name, then title and body. It is built once on the first call, which C++
    // makes thread-safe, and only read afterwards, so handlers share it without a lock. Language
    // keys must be lower-case primary tags such as "pt", because languageFor() reduces requests to
    // that form; a key "pt-BR" would never be found. Page names must match the alternatives in
    // install()'s route. The texts describe what the server does with photos and results, so a
    // change in that behaviour needs a change in every language here.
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
        {QStringLiteral("fr"),
         {{QStringLiteral("terms"),
           {"Conditions d’utilisation",
            "<p>Lumora transforme vos photos ou un court texte en images générées. En utilisant l’app, vous "
            "acceptez ces conditions.</p>"
            "<p>N’importez que des photos que vous avez le droit d’utiliser, et aucune photo d’une autre personne "
            "sans son accord. N’utilisez pas l’app pour créer des images illégales, qui harcèlent quelqu’un ou qui "
            "se font passer pour de vraies preuves.</p>"
            "<p>Les images générées peuvent être inexactes ou inattendues. L’app est fournie telle quelle, sans "
            "garantie ; le service peut évoluer, être limité par jour ou être parfois indisponible.</p>"
            "<p>Les images que vous créez vous appartiennent et vous pouvez les utiliser dans le respect de la "
            "loi.</p>"}},
          {QStringLiteral("privacy"),
           {"Politique de confidentialité",
            "<p>Votre galerie reste uniquement sur votre appareil. Nous n’en avons aucune copie.</p>"
            "<p>Quand vous créez une image, les photos et le texte de cette demande sont envoyés à notre serveur, "
            "utilisés pour créer l’image et ne sont pas conservés une fois la réponse envoyée. L’image terminée "
            "attend sur le serveur que votre app l’ait reçue, au cas où la connexion aurait été perdue, puis elle "
            "est supprimée, au plus tard au bout de 24 heures.</p>"
            "<p>L’app se connecte de façon anonyme et envoie des événements d’utilisation (par exemple le début, "
            "la réussite ou l’échec d’une création) avec un identifiant d’appareil aléatoire. Elle n’envoie ni nom, "
            "ni adresse, ni coordonnées.</p>"
            "<p>Vous pouvez arrêter tout cela à tout moment en supprimant l’app ; l’identifiant d’assistance "
            "indiqué dans Réglages nous permet de retrouver votre compte anonyme si vous nous demandez de le "
            "supprimer.</p>"}},
          {QStringLiteral("eula"),
           {"Contrat de licence utilisateur final",
            "<p>Cette licence vous permet d’installer et d’utiliser Lumora sur les appareils que vous possédez ou "
            "contrôlez, pour votre usage personnel.</p>"
            "<p>Vous ne pouvez pas vendre, louer ni redistribuer l’app, ni tenter de contourner ses limites ou la "
            "sécurité de son service.</p>"
            "<p>L’app est fournie sans garantie. Dans les limites permises par la loi, nous ne sommes pas "
            "responsables des dommages indirects liés à son utilisation. Cette licence prend fin lorsque vous "
            "cessez d’utiliser l’app ou que vous en enfreignez les conditions.</p>"}}}},
        {QStringLiteral("es"),
         {{QStringLiteral("terms"),
           {"Condiciones de uso",
            "<p>Lumora convierte tus fotos o un texto breve en imágenes generadas. Al usar la app, aceptas estas "
            "condiciones.</p>"
            "<p>Sube solo fotos que tengas derecho a usar y no subas fotos de otras personas sin su "
            "consentimiento. No uses la app para crear imágenes ilegales, que acosen a alguien o que se hagan pasar "
            "por pruebas reales.</p>"
            "<p>Las imágenes generadas pueden ser erróneas o inesperadas. La app se ofrece tal cual, sin garantía; "
            "el servicio puede cambiar, tener un límite diario o no estar disponible en algunos momentos.</p>"
            "<p>Las imágenes que creas son tuyas y puedes usarlas dentro de la ley.</p>"}},
          {QStringLiteral("privacy"),
           {"Política de privacidad",
            "<p>Tu galería se guarda solo en tu dispositivo. No tenemos ninguna copia.</p>"
            "<p>Cuando creas una imagen, las fotos y el texto de esa solicitud se envían a nuestro servidor, se "
            "usan para crear la imagen y no se conservan después de enviar la respuesta. La imagen terminada espera "
            "en el servidor hasta que tu app la recibe, por si se perdió la conexión, y se elimina entonces o, como "
            "muy tarde, a las 24 horas.</p>"
            "<p>La app inicia sesión de forma anónima y envía eventos de uso (como el inicio, el éxito o el fallo de "
            "una creación) con un identificador de dispositivo aleatorio. No envía nombre, dirección ni datos de "
            "contacto.</p>"
            "<p>Puedes detener todo esto en cualquier momento eliminando la app; el ID de soporte de Ajustes nos "
            "permite encontrar tu cuenta anónima si nos pides que la eliminemos.</p>"}},
          {QStringLiteral("eula"),
           {"Contrato de licencia de usuario final",
            "<p>Esta licencia te permite instalar y usar Lumora en dispositivos que te pertenecen o que controlas, "
            "para uso personal.</p>"
            "<p>No puedes vender, alquilar ni redistribuir la app, ni intentar eludir sus límites o la seguridad de "
            "su servicio.</p>"
            "<p>La app se ofrece sin garantía. En la medida en que la ley lo permita, no somos responsables de los "
            "daños indirectos derivados de su uso. Esta licencia termina cuando dejas de usar la app o incumples sus "
            "condiciones.</p>"}}}},
        {QStringLiteral("pt"),
         {{QStringLiteral("terms"),
           {"Termos de Uso",
            "<p>O Lumora transforma suas fotos ou um texto curto em imagens geradas. Ao usar o app, você concorda "
            "com estes termos.</p>"
            "<p>Envie apenas fotos que você tem o direito de usar e não envie fotos de outras pessoas sem o "
            "consentimento delas. Não use o app para criar imagens ilegais, que assediem alguém ou que se passem "
            "por provas reais.</p>"
            "<p>As imagens geradas podem sair erradas ou inesperadas. O app é fornecido como está, sem garantia; o "
            "serviço pode mudar, ter limite diário ou ficar indisponível às vezes.</p>"
            "<p>As imagens que você cria são suas para usar dentro da lei.</p>"}},
          {QStringLiteral("privacy"),
           {"Política de Privacidade",
            "<p>Sua galeria fica apenas no seu dispositivo. Não temos nenhuma cópia dela.</p>"
            "<p>Quando você cria uma imagem, as fotos e o texto dessa solicitação são enviados ao nosso servidor, "
            "usados para criar a imagem e não são guardados depois que a resposta é enviada. A imagem pronta fica "
            "no servidor até o seu app recebê-la, caso a conexão tenha caído, e é apagada nesse momento ou, no "
            "máximo, depois de 24 horas.</p>"
            "<p>O app entra de forma anônima e envia eventos de uso (como o início, o sucesso ou a falha de uma "
            "criação) com um identificador aleatório do dispositivo. Ele não envia nome, endereço nem dados de "
            "contato.</p>"
            "<p>Você pode interromper tudo isso a qualquer momento apagando o app; o ID de suporte em Ajustes nos "
            "permite encontrar sua conta anônima se você pedir para apagá-la.</p>"}},
          {QStringLiteral("eula"),
           {"Contrato de Licença de Usuário Final",
            "<p>Esta licença permite que você instale e use o Lumora em dispositivos que são seus ou que você "
            "controla, para uso pessoal.</p>"
            "<p>Você não pode vender, alugar ou redistribuir o app, nem tentar contornar os limites ou a segurança "
            "do serviço.</p>"
            "<p>O app é fornecido sem garantia. Na medida permitida por lei, não nos responsabilizamos por danos "
            "indiretos decorrentes do seu uso. Esta licença termina quando você deixa de usar o app ou descumpre "
            "seus termos.</p>"}}}},
        {QStringLiteral("ja"),
         {{QStringLiteral("terms"),
           {"利用規約",
            "<p>Lumora は、あなたの写真や短いテキストから画像を生成します。アプリを利用することで、本規約に"
            "同意したものとみなされます。</p>"
            "<p>使用する権利のある写真だけをアップロードしてください。他人の写真を本人の同意なくアップロード"
            "しないでください。違法な画像、誰かへの嫌がらせとなる画像、本物の証拠を装う画像の作成にアプリを"
            "使用しないでください。</p>"
            "<p>生成された画像は、不正確だったり予想と異なったりすることがあります。アプリは現状のまま、保証なし"
            "で提供されます。サービスは変更されたり、1 日あたりの利用が制限されたり、一時的に利用できなくなったり"
            "することがあります。</p>"
            "<p>作成した画像は、法律の範囲内で自由にお使いいただけます。</p>"}},
          {QStringLiteral("privacy"),
           {"プライバシーポリシー",
            "<p>ギャラリーはお使いのデバイスにのみ保存されます。当社がその複製を持つことはありません。</p>"
            "<p>画像を作成すると、そのリクエストの写真とテキストが当社のサーバーに送信され、画像の作成に使われ、"
            "応答の送信後は保存されません。完成した画像は、接続が切れた場合に備えてアプリが受け取るまでサーバー"
            "上で待機し、受け取られた時点で、遅くとも 24 時間後に削除されます。</p>"
            "<p>アプリは匿名でサインインし、ランダムなデバイス識別子とともに利用イベント（作成の開始、成功、失敗"
            "など）を送信します。氏名、住所、連絡先は送信しません。</p>"
            "<p>アプリを削除すれば、いつでもこれらをすべて停止できます。削除をご希望の場合は、設定にあるサポート "
            "ID で匿名アカウントを特定できます。</p>"}},
          {QStringLiteral("eula"),
           {"エンドユーザー使用許諾契約",
            "<p>本ライセンスにより、あなたは所有または管理するデバイスに Lumora をインストールし、個人的な目的で"
            "使用することができます。</p>"
            "<p>アプリを販売、貸与、再配布すること、またその制限やサービスのセキュリティを回避しようとすることは"
            "できません。</p>"
            "<p>アプリは保証なしで提供されます。法律で認められる範囲において、当社はその使用から生じる間接的な"
            "損害について責任を負いません。本ライセンスは、あなたがアプリの使用をやめたとき、またはその条件に"
            "違反したときに終了します。</p>"}}}},
        {QStringLiteral("ar"),
         {{QStringLiteral("terms"),
           {"شروط الاستخدام",
            "<p>يحوّل Lumora صورك أو نصًا قصيرًا إلى صور مُنشأة. باستخدامك التطبيق فإنك توافق على هذه الشروط.</p>"
            "<p>لا ترفع إلا الصور التي يحق لك استخدامها، ولا ترفع صور أشخاص آخرين دون موافقتهم. لا تستخدم التطبيق "
            "لإنشاء صور مخالفة للقانون أو تسيء إلى أحد أو تُقدَّم على أنها دليل حقيقي.</p>"
            "<p>قد تكون الصور المُنشأة غير دقيقة أو غير متوقعة. يُقدَّم التطبيق كما هو دون أي ضمان، وقد تتغير الخدمة "
            "أو تُحدَّد بعدد يومي أو تتوقف أحيانًا.</p>"
            "<p>الصور التي تُنشئها ملكك، ولك أن تستخدمها في حدود القانون.</p>"}},
          {QStringLiteral("privacy"),
           {"سياسة الخصوصية",
            "<p>يبقى معرضك على جهازك فقط، وليست لدينا نسخة منه.</p>"
            "<p>عند إنشاء صورة، تُرسل صور ذلك الطلب ونصه إلى خادمنا، وتُستخدم لإنشاء الصورة ولا تُحفظ بعد إرسال "
            "الرد. تنتظر الصورة الجاهزة على الخادم حتى يستلمها تطبيقك، تحسبًا لانقطاع الاتصال، ثم تُحذف عندئذٍ أو بعد "
            "24 ساعة على الأكثر.</p>"
            "<p>يسجّل التطبيق الدخول دون الكشف عن هويتك، ويرسل أحداث الاستخدام (مثل بدء الإنشاء أو نجاحه أو إخفاقه) "
            "مع معرّف عشوائي للجهاز. ولا يرسل أي اسم أو عنوان أو بيانات اتصال.</p>"
            "<p>يمكنك إيقاف كل ذلك في أي وقت بحذف التطبيق، ويتيح لنا معرّف الدعم في الإعدادات العثور على حسابك "
            "المجهول إذا طلبت منا حذفه.</p>"}},
          {QStringLiteral("eula"),
           {"اتفاقية ترخيص المستخدم النهائي",
            "<p>يتيح لك هذا الترخيص تثبيت Lumora واستخدامه على الأجهزة التي تملكها أو تديرها، لاستخدامك "
            "الشخصي.</p>"
            "<p>لا يجوز لك بيع التطبيق أو تأجيره أو إعادة توزيعه، ولا محاولة تجاوز حدوده أو أمان خدمته.</p>"
            "<p>يُقدَّم التطبيق دون أي ضمان. وفي الحدود التي يسمح بها القانون، لا نتحمل المسؤولية عن الأضرار غير "
            "المباشرة الناتجة عن استخدامه. وينتهي هذا الترخيص عندما تتوقف عن استخدام التطبيق أو تخالف شروطه.</p>"}}}},
    };
    // A reference avoids copying the outer table for each lookup; it stays valid until the program
    // ends.
    return all;
}

// Puts a page into a complete document with its style inline, so it displays without a second
// request. The language must be a key of pages(): it is written into the lang attribute without
// escaping, and keeping to the table's keys means no text from the request reaches the HTML.
QByteArray render(const QString &language, const Page &page)
{
    // The table's keys are ASCII letters, so Latin-1 loses nothing.
    const QByteArray lang = language.toLatin1();
    // Arabic reads from the right.
    const QByteArray dir = language == QLatin1String("ar") ? "rtl" : "ltr";
    // The dir attribute on the html element turns the whole page, heading and paragraphs alike. A
    // further right-to-left language needs its code in the test above, or its text would be
    // aligned to the left. The viewport line makes phones use their own width instead of a
    // shrunken desktop layout.
    return "<!DOCTYPE html>\n<html lang=\"" + lang + "\" dir=\"" + dir + "\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + QByteArray(page.title) + "</title>"
           "<style>body{font-family:sans-serif;background:#0b0b12;color:#ececf1;margin:24px;line-height:1.5}"
           "h1{font-size:26px}p{font-size:16px}a{color:#a78bfa}</style></head><body>"
           "<h1>" + QByteArray(page.title) + "</h1>" + QByteArray(page.body) + "</body></html>\n";
}

} // namespace

// An explicit query language wins over the header, whatever ratings the header gives, so a link
// with its own language is shown in that language. If the query names nothing in the table, it is
// ignored and the header decides. The answer is always a key of pages(), with "en" when neither
// source offers a match; a reader is never turned away for lack of a language.
QString languageFor(const QString &queryLanguage, const QString &acceptLanguage)
{
    // "pt-BR" and "pt_BR" ask for "pt".
    const auto primary = [](const QString &tag) {
        // Region and script are dropped and case is ignored: " DE_at" gives "de" and "zh-Hans-CN"
        // gives "zh". Readers of any regional form get the one text of that language. An empty tag
        // stays empty, and the table has no such key.
        return tag.trimmed().toLower().section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    };
    const QString wanted = primary(queryLanguage);
    // A missing "lang" parameter arrives as an empty string and falls through here to the header.
    if (pages().contains(wanted))
        return wanted;
    // "de-CH, en;q=0.8": the best-rated of ours; equal ratings keep the header's order.
    QString best = QStringLiteral("en");
    // Below any rating that can be accepted, so the first usable entry replaces the default "en",
    // however low it is rated.
    double bestQuality = -1;
    // For "fr;q=0.5, de, ja" the loop takes fr at 0.5, replaces it by de at 1, and passes over ja,
    // since 1 is not greater than 1. The result is "de". Stray commas give no entries, and an
    // absent header leaves the loop without a pass.
    for (const QString &entry : acceptLanguage.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Empty parts are kept here, so the list has at least one element and first() below is
        // valid even for an entry like ";q=1".
        const QStringList parts = entry.split(QLatin1Char(';'));
        const QString tag = parts.first().trimmed().toLower();
        // An entry without a rating counts as 1, the highest, as HTTP defines it; "de, en;q=0.8"
        // therefore prefers German.
        double quality = 1;
        // The first part is the tag and is skipped; parameters other than the rating have no
        // effect.
        for (const QString &p : parts.mid(1)) {
            const QString param = p.trimmed();
            if (param.startsWith(QLatin1String("q="))) {
                bool ok = false;
                quality = param.mid(2).toDouble(&ok);
                if (!ok)
                    quality = 0;
            }
        }
        const QString language = primary(tag);
        // A rating of 0 means the reader does not want that language, so it is never chosen here.
        // The strict comparison is what keeps the earlier of two equal entries. Languages without
        // an entry in the table are passed over, and so is the wildcard "*", which names none;
        // with only those in the header the default stays.
        if (pages().contains(language) && quality > 0 && quality > bestQuality) {
            best = language;
            bestQuality = quality;
        }
    }
    // Still "en" when no entry qualified, even if the header rated English 0: a legal text in
    // English is served rather than none.
    return best;
}

// Needs no context, unlike the callable routes, because the pages depend only on the request and
// the static table. The callable pattern matches paths of three segments and these have two, so
// the two cannot take each other's requests.
void install(web::Router &server)
{
    // The alternatives in the pattern limit the name to the three pages of the table. A new kind
    // of page needs its name here as well as an entry under at least "en".
    server.Get(R"(/legal/(terms|privacy|eula))", [](const httplib::Request &req, httplib::Response &res) {
        // Not const, because the check below may change it to English. Both values may be missing
        // from the request; httplib then gives empty strings, which languageFor() accepts.
        QString language = languageFor(QString::fromStdString(req.get_param_value("lang")),
                                       QString::fromStdString(req.get_header_value("Accept-Language")));
        // The fallback that follows goes straight to English and does not try the reader's next
        // choice. If "es" had no "eula", a header of "es, fr;q=0.9" would get the English text
        // although a French one exists.
        const QString name = QString::fromStdString(req.matches[1]);
        // A page not yet written in that language is served in English.
        if (!pages().value(language).contains(name))
            language = QStringLiteral("en");
        // value() returns a temporary, and binding it to a const reference keeps it alive until
        // the handler ends. After the check above both keys exist, so this is not an empty default
        // Page.
        const Page &page = pages().value(language).value(name);
        const QByteArray html = render(language, page);
        res.status = 200;
        // Set after the fallback, so it names the language actually sent and not the one asked
        // for.
        res.set_header("Content-Language", language.toStdString());
        // One address can give different languages depending on this header. Without it a shared
        // cache could hand the German page stored for one reader to a French one. The "lang"
        // parameter needs no mention, as it is part of the address itself.
        res.set_header("Vary", "Accept-Language");
        // Any cache may keep the page for 3,600 seconds, so a corrected text can take an hour to
        // reach readers who have loaded the old one.
        res.set_header("Cache-Control", "public, max-age=3600");
        // The response takes its own copy of the text, so html may go out of scope before it is
        // sent. The charset has to be UTF-8 to agree with the literals in the table and the meta
        // element in render().
        res.set_content(html.toStdString(), "text/html; charset=utf-8");
    });
}

} // namespace legal
