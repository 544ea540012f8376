/*
 * Drives the onboarding pages from one step number and a set of chosen interests. The page numbers
 * are derived from the length of the showcase table. advance() is the button's path: it stores the
 * interests when leaving their page, moves on one step at a time, and on the last page asks for
 * the notification permission, whose answer leads to finished(). The button title is worked out
 * from the step and the interests, and is announced only when its text changes. Settings can reuse
 * the same set through loadStoredInterests() and saveInterests(), without the steps.
 */
#include "OnboardingModel.h"

#include "EventLog.h"
#include "Interests.h"
#include "NotificationAuthorization.h"
#include "PreferenceValue.h"
#include "platform/Preferences.h"

#include <algorithm>

// The texts are only marked for translation here and are translated when showcases() reads them.
// The table's length sets the page numbers: with six entries the interests are page 7, the
// notifications page 8, and pageCount() is 9.
const QList<OnboardingModel::Showcase> &OnboardingModel::showcaseTable()
{
    static const QList<Showcase> table{
        {QT_TR_NOOP("Become an action figure"),
         QT_TR_NOOP("The viral toy-box trend, with your face, name and accessories."),
         {QStringLiteral("ob_woman")}, QStringLiteral("ob_action_figure")},
        {QT_TR_NOOP("Anime film magic"),
         QT_TR_NOOP("Hand-painted, dreamy animation style in one tap."),
         {QStringLiteral("ob_woman")}, QStringLiteral("ob_anime")},
        {QT_TR_NOOP("Become a superhero"),
         QT_TR_NOOP("Cinematic hero posters starring you."),
         {QStringLiteral("ob_man")}, QStringLiteral("ob_superhero")},
        {QT_TR_NOOP("Bring old photos back"),
         QT_TR_NOOP("Remove scratches, fix fading and sharpen faces."),
         {QStringLiteral("ob_old")}, QStringLiteral("ob_restored")},
        {QT_TR_NOOP("Meet your pet's human side"),
         QT_TR_NOOP("Plus figurines, chibi stickers, superheroes and more."),
         {QStringLiteral("ob_pet")}, QStringLiteral("ob_pet_human")},
        {QT_TR_NOOP("Studio headshots, no studio"),
         QT_TR_NOOP("LinkedIn-ready portraits from a casual selfie."),
         {QStringLiteral("ob_man")}, QStringLiteral("ob_headshot")},
    };
    return table;
}

// The category is the id that is toggled and stored, while the title is only displayed, so
// rewording a title leaves stored choices intact. A category must not contain "|", which separates
// the ids in storedForm().
const QList<OnboardingModel::InterestOption> &OnboardingModel::interestTable()
{
    static const QList<InterestOption> table{
        {QStringLiteral("Trending"), QT_TR_NOOP("Viral trends"), QStringLiteral("flame.fill")},
        {QStringLiteral("Toys & Figures"), QT_TR_NOOP("Toys & figures"), QStringLiteral("figure.stand")},
        {QStringLiteral("Art Styles"), QT_TR_NOOP("Art styles"), QStringLiteral("paintpalette.fill")},
        {QStringLiteral("Portraits"), QT_TR_NOOP("Portraits & headshots"),
         QStringLiteral("person.crop.square.fill")},
        {QStringLiteral("Couples & Family"), QT_TR_NOOP("Family & pets"), QStringLiteral("pawprint.fill")},
        {QStringLiteral("Photo Tools"), QT_TR_NOOP("Fix & enhance photos"), QStringLiteral("wand.and.stars")},
    };
    return table;
}

OnboardingModel::OnboardingModel(QObject *parent) : QObject(parent)
{
    // The last announced title is kept for comparison: going from page 1 to 2 leaves "Continue" as
    // it is and emits nothing, while the first interest picked turns "Skip" into "Continue" and
    // does.
    m_buttonTitle = buttonTitle();
    const auto retitle = [this] {
        const QString title = buttonTitle();
        if (title == m_buttonTitle)
            return;
        m_buttonTitle = title;
        emit buttonTitleChanged();
    };
    connect(this, &OnboardingModel::stepChanged, this, retitle);
    connect(this, &OnboardingModel::interestsChanged, this, retitle);
}

QVariantList OnboardingModel::showcases() const
{
    QVariantList out;
    for (const Showcase &s : showcaseTable()) {
        out.append(QVariantMap{{QStringLiteral("title"), tr(s.title)},
                               {QStringLiteral("subtitle"), tr(s.subtitle)},
                               {QStringLiteral("before"), s.before},
                               {QStringLiteral("after"), s.after}});
    }
    return out;
}

QVariantList OnboardingModel::interestOptions() const
{
    QVariantList out;
    for (const InterestOption &o : interestTable()) {
        out.append(QVariantMap{{QStringLiteral("category"), o.category},
                               {QStringLiteral("title"), tr(o.title)},
                               {QStringLiteral("icon"), o.icon}});
    }
    return out;
}

QVariantList OnboardingModel::collageColumns() const
{
    return {
        QStringList{QStringLiteral("ob_action_figure"), QStringLiteral("ob_anime"), QStringLiteral("ob_chibi")},
        QStringList{QStringLiteral("ob_figurine"), QStringLiteral("ob_headshot"), QStringLiteral("ob_pixar")},
        QStringList{QStringLiteral("ob_doll"), QStringLiteral("ob_superhero"), QStringLiteral("ob_yearbook")},
    };
}

void OnboardingModel::setStep(int step)
{
    // Steps out of range are pulled to the nearest page: with six showcases, -1 becomes 0 and 12
    // becomes 8.
    step = std::clamp(step, 0, notificationsPage());
    if (m_step == step)
        return;
    m_step = step;
    emit stepChanged();
}

QStringList OnboardingModel::interests() const
{
    // A QSet has no fixed order, so the list is sorted to come out the same for the same choice.
    QStringList list(m_interests.cbegin(), m_interests.cend());
    std::sort(list.begin(), list.end());
    return list;
}

QString OnboardingModel::buttonTitle() const
{
    if (m_step == 0)
        return tr("Let's go");
    if (m_step == interestsPage())
        return m_interests.isEmpty() ? tr("Skip")
                                     : tr("Continue");
    if (m_step == notificationsPage())
        return tr("Turn on notifications");
    return tr("Continue");
}

void OnboardingModel::setEvents(analytics::EventLog *events)
{
    if (m_events == events)
        return;
    m_events = events;
    emit eventsChanged();
}

void OnboardingModel::setAuthorization(NotificationAuthorization *authorization)
{
    if (m_authorization == authorization)
        return;
    m_authorization = authorization;
    emit authorizationChanged();
}

void OnboardingModel::toggleInterest(const QString &category)
{
    // remove() returns false when the category was not in the set, and only then is it inserted.
    if (!m_interests.remove(category))
        m_interests.insert(category);
    emit interestsChanged();
}

QString OnboardingModel::storedForm(const QSet<QString> &interests)
{
    QStringList list(interests.cbegin(), interests.cend());
    // Sorting makes equal sets give equal strings: Trending and Art Styles are stored as "Art
    // Styles|Trending" in whichever order they were picked.
    std::sort(list.begin(), list.end());
    return list.join(QLatin1Char('|'));
}

void OnboardingModel::advance()
{
    // While the permission request is open, further presses are ignored, so there is no second
    // request and no second finished().
    if (m_finishing)
        return;
    // Storing belongs to the button and not to setStep(), so moving the pager alone writes
    // nothing. An empty choice is stored too.
    if (m_step == interestsPage())
        storeInterests();
    if (m_step == notificationsPage()) {
        askForNotificationsThenFinish();
        return;
    }
    setStep(m_step + 1);
}

void OnboardingModel::loadStoredInterests()
{
    const QSet<QString> stored = catalog::readInterests();
    if (stored == m_interests)
        return;
    m_interests = stored;
    emit interestsChanged();
}

void OnboardingModel::saveInterests()
{
    // Writes the same value as storeInterests() but logs no completed onboarding. The value has to
    // be set before reloadAll(), which would otherwise pick up the old one.
    platform::Preferences::standard().setValue(QString(catalog::kInterestsKey), storedForm(m_interests));
    PreferenceValue::reloadAll();
}

void OnboardingModel::storeInterests()
{
    platform::Preferences::standard().setValue(QString(catalog::kInterestsKey), storedForm(m_interests));
    // Views bound to the preference (the home screen's sections) follow at once.
    PreferenceValue::reloadAll();
    if (m_events)
        m_events->logOnboardingComplete(int(m_interests.size()));
}

void OnboardingModel::askForNotificationsThenFinish()
{
    // Set before the request goes out, because the answer's handler is what clears it.
    m_finishing = true;
    emit isFinishingChanged();
    NotificationAuthorization &authorization =
        m_authorization ? *m_authorization : NotificationAuthorization::desktop();
    // The answer can arrive after the model has been destroyed; the QPointer is null by then and
    // the handler returns.
    QPointer<OnboardingModel> self(this);
    // Whatever the answer, and also when asking fails, the flow ends.
    authorization.request(NotificationAuthorization::Alert | NotificationAuthorization::Badge
                              | NotificationAuthorization::Sound,
                          [self](NotificationAuthorization::Answer) {
                              if (!self)
                                  return;
                              // Cleared before finished() is emitted, so whoever handles that
                              // signal already sees isFinishing as false.
                              self->m_finishing = false;
                              emit self->isFinishingChanged();
                              emit self->finished();
                          });
}
