// The prompt is read into a plan (subjects with colour, count and relation; a backdrop), the backdrop
// is painted, the motifs are set into it with light and shadow, and one pass of brush strokes over
// everything makes motif and backdrop one painting before the style's treatment.
#include "SceneComposer.h"

#include "ImageOps.h"
#include "Pipelines.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <opencv2/imgproc.hpp>
#include <algorithm>
#include <cmath>

namespace generate::scene {

using namespace generate::ops;

namespace {

// ---- reading the prompt ------------------------------------------------------------------------------

struct Token {
    QString word;
    bool clauseEnd = false; // punctuation after it
};

// Splits the prompt into lowercase words of letters and digits. "Two cats, a DOG" gives two, cats,
// a, dog, with clauseEnd set on cats. Work is done on UCS-4 so that a character outside the basic
// plane is handled whole. Reading stops at 400 words, and a word past 48 UTF-16 units loses its
// tail but stays one word.
std::vector<Token> tokenize(const QString &prompt)
{
    std::vector<Token> tokens;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            tokens.push_back({word.toLower(), false});
        word.clear();
    };
    constexpr int kMaxTokens = 400;
    for (const char32_t c : prompt.toUcs4()) {
        if (int(tokens.size()) >= kMaxTokens)
            break;
        if (QChar::isLetterOrNumber(c)) {
            if (word.size() < 48)
                word += QString::fromUcs4(&c, 1);
            continue;
        }
        // The accent itself is not stored: an e followed by a combining acute is kept as a plain
        // e, while a precomposed é is a letter and stays.
        if (QChar::category(c) == QChar::Mark_NonSpacing && !word.isEmpty())
            continue; // a combining accent stays inside its word
        // The word has to be stored before the punctuation is looked at, because the mark goes on
        // the last stored token. This also lets "cat , dog" end the clause after cat, despite the
        // space.
        flush();
        if (c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\n') {
            if (!tokens.empty())
                tokens.back().clauseEnd = true;
        }
    }
    flush();
    return tokens;
}

// Words that carry no subject: articles, prepositions, and the style sentences' vocabulary.
const QSet<QString> &ignoredWords()
{
    // Built once, on first use. readPrompt asks this set only after relations, numbers, colours,
    // multi-word motifs and backdrop words, so a word that is also one of those keeps that meaning
    // even if it is listed here.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        const char *list =
            "a an the and or of with without in inside at to from for by into its it his her their our my your this "
            "that these those some is are was be being very so as like while who which there here "
            "big small little large tiny huge giant old young new beautiful pretty cute happy sad lovely "
            "painting painted paint illustration art artwork style styled render rendered rendering drawing drawn "
            "sketch pencil graphite charcoal photo photograph photographic photorealistic realistic ultra "
            "watercolor watercolour delicate soft washes wash paper texture textured anime crisp line lines "
            "vibrant cel shading shaded animated movie film global illumination cyberpunk neon lights light "
            "cinematic epic fantasy concept dramatic lighting highly detailed detail high classical oil visible "
            "brush strokes stroke natural mm vintage retro from 70s 80s 3d hd 4k 8k portrait picture image scene "
            "view background foreground colorful colourful bright dark "
            "ein eine einer einem einen eines der die das den dem des und oder mit ohne im am zum zur beim "
            "von vom zu bei aus für als wie sehr ist sind war klein kleine kleiner kleines groß große großer "
            "großes alt alte alter neu neue schön schöne schöner süß süße "
            "gemälde malerei gemalt aquarell ölgemälde öl zeichnung skizze bleistift stil foto fotografie bild "
            "realistisch licht beleuchtung";
        for (const QString &w : QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            s.insert(w);
        return s;
    }();
    return words;
}

// One row of backdrop vocabulary: space-separated lowercase words and the change they make to the
// plan. Rows are applied in prompt order, so where two rows set the same field outright the later
// word wins; the cloudy and rain rows use max and cannot weaken heavier weather.
struct SceneWord {
    const char *words;
    void (*apply)(ScenePlan &);
};

// Backdrop words, English then German.
const SceneWord kSceneWords[] = {
    {"sunrise dawn morning daybreak sonnenaufgang morgen morgens morgendämmerung",
     [](ScenePlan &p) { p.time = TimeOfDay::Sunrise; }},
    {"sunset dusk evening sundown twilight sonnenuntergang abend abends abenddämmerung dämmerung",
     [](ScenePlan &p) { p.time = TimeOfDay::Sunset; }},
    {"night midnight nighttime moonlit starry nacht nachts mitternacht sternenhimmel",
     [](ScenePlan &p) { p.time = TimeOfDay::Night; }},
    {"cloudy overcast grey gray foggy fog mist misty bewölkt wolkig trüb nebel neblig",
     [](ScenePlan &p) { p.weather = std::max(p.weather, Weather::Cloudy); }},
    {"rain rainy raining drizzle regen regnerisch regnet verregnet",
     [](ScenePlan &p) { p.weather = std::max(p.weather, Weather::Rain); }},
    {"storm stormy thunderstorm thunder lightning sturm stürmisch gewitter",
     [](ScenePlan &p) { p.weather = Weather::Storm; }},
    {"snowing snowfall blizzard schneefall schneit schneesturm",
     [](ScenePlan &p) { p.weather = Weather::Snowfall; }},
    {"sea ocean waves harbour harbor lake river water meer ozean see wellen hafen fluss wasser",
     [](ScenePlan &p) { if (p.ground != Ground::Beach) p.ground = Ground::Sea; }},
    {"beach shore coast seaside sand strand küste ufer",
     [](ScenePlan &p) { p.ground = Ground::Beach; }},
    {"forest woods wood jungle woodland wald wälder dschungel urwald",
     [](ScenePlan &p) { p.ground = Ground::Forest; }},
    {"snow snowy winter ice icy frozen schnee verschneit winterlich gefroren",
     [](ScenePlan &p) { p.ground = Ground::Snow; if (p.weather == Weather::Clear) p.weather = Weather::Snowfall; }},
    {"city town street streets skyline downtown urban stadt straße strasse innenstadt großstadt",
     [](ScenePlan &p) { p.ground = Ground::City; }},
    {"room kitchen bedroom indoors interior livingroom zimmer raum küche wohnzimmer schlafzimmer drinnen",
     [](ScenePlan &p) { p.ground = Ground::Room; }},
    {"space galaxy cosmos universe cosmic nebula weltraum weltall all galaxie kosmos universum",
     [](ScenePlan &p) { p.ground = Ground::Space; p.time = TimeOfDay::Night; }},
    {"desert dunes dune wüste düne dünen",
     [](ScenePlan &p) { p.ground = Ground::Desert; }},
};

const QHash<QString, const SceneWord *> &sceneWordIndex()
{
    // The stored pointers refer to kSceneWords, which lives as long as the process. insert
    // replaces an earlier entry, so a word listed in two rows would belong to the later one.
    static const QHash<QString, const SceneWord *> index = [] {
        QHash<QString, const SceneWord *> h;
        for (const auto &s : kSceneWords)
            for (const QString &w : QString::fromUtf8(s.words).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                h.insert(w, &s);
        return h;
    }();
    return index;
}

// A backdrop word as written, inflected ("Meeres", "stürmischen") or leading a compound that names no
// motif by its whole self ("Gewitterwolken").
const SceneWord *sceneWordFor(const QString &w, const MotifLibrary &library)
{
    const auto &scenes = sceneWordIndex();
    if (const auto it = scenes.find(w); it != scenes.end())
        return *it;
    // At least four letters must remain once the ending is off. "meeres" loses "es" and finds
    // "meer"; a stem that is not a backdrop word leads on to the next ending.
    for (const QLatin1String ending : {QLatin1String("es"), QLatin1String("en"), QLatin1String("em"), QLatin1String("er"),
                                       QLatin1String("e"), QLatin1String("s"), QLatin1String("n")})
        if (w.size() >= ending.size() + 4 && w.endsWith(ending))
            if (const auto it = scenes.find(w.chopped(ending.size())); it != scenes.end())
                return *it;
    // Tries ever shorter beginnings, leaving off at least three letters and keeping at least four,
    // so the longest known beginning wins. "gewitterwolken" has 14 letters: beginnings of 11, 10
    // and 9 fail and the 8 letters of "gewitter" match. A word that is itself a motif's exact name
    // is left for the motif lookup.
    if (w.size() >= 7 && !library.findExact(w))
        for (qsizetype n = w.size() - 3; n >= 4; --n)
            if (const auto it = scenes.find(w.left(n)); it != scenes.end())
                return *it;
    return nullptr;
}

struct RelationWords {
    const char *phrase; // space separated, matched word by word
    Relation relation;
};

// Longest first, so "in front of" wins over "in" and "on top of" over "on".
const RelationWords kRelations[] = {
    {"in front of", Relation::InFrontOf}, {"on top of", Relation::On}, {"next to", Relation::NextTo},
    {"on", Relation::On},        {"onto", Relation::On},        {"upon", Relation::On},       {"atop", Relation::On},
    {"under", Relation::Under},  {"below", Relation::Under},    {"beneath", Relation::Under}, {"underneath", Relation::Under},
    {"above", Relation::Above},  {"over", Relation::Above},     {"beside", Relation::NextTo}, {"behind", Relation::Behind},
    {"auf", Relation::On},       {"unter", Relation::Under},    {"über", Relation::Above},    {"neben", Relation::NextTo},
    {"vor", Relation::InFrontOf}, {"hinter", Relation::Behind},
};

std::optional<int> numberWord(const QString &w)
{
    // Plain digits are returned as they are, zero and large values included, and readPrompt brings
    // them into range. "70s" does not parse as a number and is not in the table, so it gives
    // nullopt.
    bool ok = false;
    const int n = w.toInt(&ok);
    if (ok)
        return n;
    static const QHash<QString, int> words = {
        {QStringLiteral("two"), 2},   {QStringLiteral("three"), 3}, {QStringLiteral("four"), 4},
        {QStringLiteral("five"), 5},  {QStringLiteral("six"), 6},   {QStringLiteral("couple"), 2},
        {QStringLiteral("pair"), 2},  {QStringLiteral("several"), 3}, {QStringLiteral("many"), 5},
        {QStringLiteral("zwei"), 2},  {QStringLiteral("drei"), 3},  {QStringLiteral("vier"), 4},
        {QStringLiteral("fünf"), 5},  {QStringLiteral("sechs"), 6}, {QStringLiteral("paar"), 2},
        {QStringLiteral("einige"), 3}, {QStringLiteral("mehrere"), 3}, {QStringLiteral("viele"), 5},
    };
    const auto it = words.find(w);
    return it == words.end() ? std::nullopt : std::optional<int>(*it);
}

// Emoji that belong in the sky rather than on the ground.
bool inSky(char32_t cp)
{
    // layOut hangs these motifs above the horizon, smaller and without a shadow; a code point that
    // is not in the set starts out on the ground.
    static const QSet<char32_t> sky = {0x2600, 0x2601, 0x26C5, 0x1F319, 0x1F315, 0x1F31B, 0x1F31C, 0x1F31D, 0x1F31E,
                                       0x2B50, 0x1F31F, 0x1F320, 0x1F308, 0x2708, 0x1F6E9, 0x1F681, 0x1F388, 0x1FA81,
                                       0x1F680, 0x1F6F8, 0x1F426, 0x1F985, 0x1F54A, 0x1F987, 0x1FA90, 0x26A1, 0x1F6F0,
                                       0x1F329, 0x1F327, 0x1F328, 0x1F324, 0x1F325, 0x1F326, 0x1F30D, 0x1F30E, 0x1F30F};
    return sky.contains(cp);
}

const char *relationName(Relation r)
{
    switch (r) {
    case Relation::None: return "";
    case Relation::On: return "on";
    case Relation::Under: return "under";
    case Relation::Above: return "above";
    case Relation::NextTo: return "next to";
    case Relation::InFrontOf: return "in front of";
    case Relation::Behind: return "behind";
    }
    return "";
}

} // namespace

// Walks the tokens once, from left to right. Counts, colours and relations are held until a motif
// takes them, so with both nouns known, "two red cats on a sofa" gives cats with count 2 and red,
// then sofa with relation On to the cats. At each position the order of trial is relation, number,
// colour, multi-word motif, backdrop word, ignored word, "x of y", single motif; moving a step
// changes which meaning an ambiguous word gets.
ScenePlan readPrompt(const QString &prompt, const MotifLibrary &library)
{
    ScenePlan plan;
    const std::vector<Token> tokens = tokenize(prompt);
    const auto &ignored = ignoredWords();

    // What has been read but not yet given to a motif. Ignored, unknown and backdrop words leave
    // it pending; a motif or the end of a clause clears it.
    std::optional<NamedColour> colour;
    std::optional<int> count;
    Relation relation = Relation::None;

    for (size_t i = 0; i < tokens.size();) {
        const QString &w = tokens[i].word;
        // The one place that moves i forward. Each path through the loop has to end here, or the
        // loop would stay on the same word; passing the last consumed token lets a phrase be
        // skipped whole and its closing punctuation be honoured.
        auto endOfWord = [&](size_t last) {
            if (tokens[last].clauseEnd) {
                colour.reset();
                count.reset();
                relation = Relation::None;
            }
            i = last + 1;
        };

        // Relations, longest phrase first.
        bool related = false;
        for (const auto &r : kRelations) {
            const QStringList parts = QString::fromUtf8(r.phrase).split(QLatin1Char(' '));
            if (i + size_t(parts.size()) > tokens.size())
                continue;
            bool match = true;
            for (qsizetype k = 0; k < parts.size() && match; ++k)
                match = tokens[i + size_t(k)].word == parts[k];
            if (match) {
                // A relation needs something before it: in a prompt that begins "on a table", the
                // phrase is consumed but no relation is kept.
                if (!plan.subjects.empty())
                    relation = r.relation;
                endOfWord(i + size_t(parts.size()) - 1);
                related = true;
                break;
            }
        }
        if (related)
            continue;

        if (const auto n = numberWord(w)) {
            // "0 cats" becomes one, and a large number becomes kMaxCopies.
            count = std::clamp(*n, 1, kMaxCopies);
            endOfWord(i);
            continue;
        }
        if (const auto c = library.colour(w)) {
            colour = c;
            endOfWord(i);
            continue;
        }
        // Multi-word names ("teddy bear", "hot dog") before single words.
        std::optional<MotifMatch> found;
        size_t last = i;
        // Three words are tried before two, so the longer name wins. Near the end of the prompt,
        // spans that would run past the last token are skipped.
        for (size_t span = 3; span >= 2 && !found; --span) {
            if (i + span > tokens.size())
                continue;
            QStringList words;
            bool broken = false;
            for (size_t k = 0; k < span; ++k) {
                words.append(tokens[i + k].word);
                // Punctuation between the words breaks the name, as in "teddy, bear"; punctuation
                // after the last word does not.
                broken = broken || (k + 1 < span && tokens[i + k].clauseEnd);
            }
            if (broken)
                continue;
            // A hit counts only if the form it matched holds a space. A one-word form is left to
            // the steps below, where backdrop and ignored words come first.
            if (auto m = library.find(words.join(QLatin1Char(' '))); m && m->matchedForm.contains(QLatin1Char(' '))) {
                found = m;
                last = i + span - 1;
            }
        }
        if (!found) {
            if (const SceneWord *scene = sceneWordFor(w, library)) {
                // The word is spent on the backdrop and is not looked up as a motif. A pending
                // colour or count stays for a later noun, and the word is listed once however
                // often it occurs.
                scene->apply(plan);
                if (!plan.sceneWords.contains(w))
                    plan.sceneWords.append(w);
                endOfWord(i);
                continue;
            }
            if (ignored.contains(w) || w.size() < 3 || w.at(0).isDigit()) {
                endOfWord(i);
                continue;
            }
            // "a cup of coffee", "a glass of wine": what is named after "of" is the motif.
            if (i + 2 < tokens.size() && !tokens[i].clauseEnd && (tokens[i + 1].word == QLatin1String("of"))
                && library.find(tokens[i + 2].word)) {
                // Skips the container and "of" but keeps what is pending, so the count in "two
                // cups of coffee" goes to the coffee.
                endOfWord(i + 1);
                continue;
            }
            found = library.find(w);
            // "-ing" words name an action ("sleeping", "leaning"); only an emoji's own name counts for them,
            // and only as the whole word: "wearing" is no ring.
            if (found && w.endsWith(QLatin1String("ing")) && (!found->motif.byName || found->matchedForm != w))
                found.reset();
        }
        if (found) {
            // Subjects are told apart by code point, so two words for the same emoji are one
            // subject. A repeat adds nothing but a colour, and that only when the first mention
            // had none. A new motif beyond kMaxSubjects is noted in dropped instead.
            auto same = std::find_if(plan.subjects.begin(), plan.subjects.end(),
                                     [&](const Subject &s) { return s.motif.codepoint == found->motif.codepoint; });
            if (same == plan.subjects.end() && int(plan.subjects.size()) < kMaxSubjects) {
                Subject s;
                s.motif = found->motif;
                s.word = tokens[i].word;
                for (size_t k = i + 1; k <= last; ++k)
                    s.word += QLatin1Char(' ') + tokens[k].word;
                // A stated number wins; otherwise a plural stands for three and a singular for
                // one.
                s.count = count.value_or(found->plural ? 3 : 1);
                s.colour = colour;
                // The relation is to the entry just before this one in plan.subjects, and layOut
                // reads it that way. Reordering or removing subjects afterwards would tie it to
                // the wrong one.
                s.toPrevious = plan.subjects.empty() ? Relation::None : relation;
                plan.subjects.push_back(s);
            } else if (same != plan.subjects.end() && colour && !same->colour) {
                same->colour = colour;
            } else if (same == plan.subjects.end() && !plan.dropped.contains(tokens[i].word)) {
                plan.dropped.append(tokens[i].word);
            }
            // Cleared even when the motif was a repeat or was dropped, so that its colour or count
            // does not pass to the next noun.
            colour.reset();
            count.reset();
            relation = Relation::None;
        }
        // Reached by unknown words too, where last is still i: they are stepped over with the
        // pending values kept.
        endOfWord(last);
    }
    return plan;
}

QJsonObject describe(const ScenePlan &plan)
{
    QJsonArray subjects;
    for (const auto &s : plan.subjects) {
        QJsonObject o{{QStringLiteral("word"), s.word},
                      {QStringLiteral("motif"), s.motif.name},
                      {QStringLiteral("emoji"), QString::fromUcs4(&s.motif.codepoint, 1)},
                      {QStringLiteral("count"), s.count}};
        if (s.colour)
            o.insert(QStringLiteral("colour"), s.colour->name);
        if (s.toPrevious != Relation::None)
            o.insert(QStringLiteral("relation"), QLatin1String(relationName(s.toPrevious)));
        subjects.append(o);
    }
    // These three arrays are indexed by the enum values, so their order must follow the enums. A
    // new enumerator needs a name at its position, or the lookup would give a wrong name or read
    // past the end.
    static const char *times[] = {"day", "sunrise", "sunset", "night"};
    static const char *weathers[] = {"clear", "cloudy", "rain", "storm", "snowfall"};
    static const char *grounds[] = {"meadow", "sea", "beach", "forest", "snow", "city", "room", "space", "desert"};
    QJsonObject out{{QStringLiteral("subjects"), subjects},
                       {QStringLiteral("backdrop"),
                        QStringLiteral("%1, %2, %3")
                            .arg(QLatin1String(times[int(plan.time)]), QLatin1String(weathers[int(plan.weather)]),
                                 QLatin1String(grounds[int(plan.ground)]))},
                       {QStringLiteral("sceneWords"), QJsonArray::fromStringList(plan.sceneWords)}};
    if (!plan.dropped.isEmpty())
        out.insert(QStringLiteral("dropped"), QJsonArray::fromStringList(plan.dropped));
    return out;
}

// ---- painting ----------------------------------------------------------------------------------------

namespace {

cv::Vec3f rgb(unsigned hex)
{
    // The result is in OpenCV's blue, green, red order, scaled to 0 to 1: 0xFF8A3D becomes about
    // (0.24, 0.54, 1.0).
    return cv::Vec3f(float(hex & 0xFF) / 255.f, float((hex >> 8) & 0xFF) / 255.f, float((hex >> 16) & 0xFF) / 255.f);
}

cv::Vec3f mixc(const cv::Vec3f &a, const cv::Vec3f &b, float t)
{
    // t = 0 gives a and t = 1 gives b. It is not clamped, so a t outside that range goes beyond
    // both colours.
    return a + (b - a) * t;
}

cv::Scalar sc(const cv::Vec3f &v)
{
    return cv::Scalar(v[0], v[1], v[2]);
}

// The colours of one scene's light, shared by backdrop and motifs so that both change together.
// level is the overall brightness, from 1 on a clear day to 0.62 on a clear night before any
// overcast lowers it.
struct Light {
    cv::Vec3f skyTop, skyHorizon, sun, tint; // tint multiplies everything lit by the sky
    float level = 1.f;
};

// Sets the light by time of day, lets space replace it, then greys it with the weather. The order
// matters: the overcast has to be mixed into the final choice of colours.
Light lightFor(const ScenePlan &p)
{
    Light l;
    switch (p.time) {
    case TimeOfDay::Day: l = {rgb(0x4F8FE0), rgb(0xD6ECF7), rgb(0xFFFBE3), cv::Vec3f(1, 1, 1), 1.f}; break;
    case TimeOfDay::Sunrise: l = {rgb(0x6C8FD0), rgb(0xFFC6A0), rgb(0xFFF4D6), rgb(0xFFE8D8), 0.95f}; break;
    case TimeOfDay::Sunset: l = {rgb(0x2B1B5A), rgb(0xFF8A3D), rgb(0xFFE9A8), rgb(0xFFD2A8), 0.85f}; break;
    case TimeOfDay::Night: l = {rgb(0x060B24), rgb(0x24386E), rgb(0xF4F1DC), rgb(0xA8B8E8), 0.62f}; break;
    }
    if (p.ground == Ground::Space)
        l = {rgb(0x05030F), rgb(0x3B1E6E), rgb(0xF2E8FF), rgb(0xD8C8F0), 0.8f};
    // How far the sky is drawn towards the overcast colour. Rain by day gives 0.5 and lowers level
    // to 1 - 0.25 * 0.5 = 0.875; a storm at night gives 0.65 and takes 0.62 down to about 0.52.
    const float grey = p.weather == Weather::Storm ? 0.65f
                       : p.weather == Weather::Rain ? 0.5f
                       : p.weather == Weather::Cloudy || p.weather == Weather::Snowfall ? 0.35f : 0.f;
    if (grey > 0) {
        const cv::Vec3f overcast = p.weather == Weather::Storm ? rgb(0x3A4250) : rgb(0x8C96A2);
        // At night the overcast colour is darkened first; mixed in at full strength it would
        // brighten the dark sky.
        l.skyTop = mixc(l.skyTop, overcast * (p.time == TimeOfDay::Night ? 0.4f : 1.f), grey);
        l.skyHorizon = mixc(l.skyHorizon, overcast * (p.time == TimeOfDay::Night ? 0.5f : 1.2f), grey);
        l.level *= 1.f - 0.25f * grey;
        l.tint = mixc(l.tint, cv::Vec3f(0.9f, 0.92f, 0.95f), grey);
    }
    return l;
}

// Fills the rows from y0 up to but not including y1, the last of them in the bottom colour. Noise
// varies the brightness: with a grain of 0.05, a noise value of 0 multiplies by 0.95 and 1 by
// 1.05. The noise is read at the canvas's own coordinates, so it must be at least as large. An
// empty or reversed range paints nothing.
void verticalGradient(cv::Mat &canvas, int y0, int y1, const cv::Vec3f &top, const cv::Vec3f &bottom,
                      const cv::Mat &noise, float grain)
{
    y0 = std::clamp(y0, 0, canvas.rows);
    y1 = std::clamp(y1, 0, canvas.rows);
    for (int y = y0; y < y1; ++y) {
        const float t = float(y - y0) / float(std::max(1, y1 - y0 - 1));
        const cv::Vec3f c = mixc(top, bottom, t);
        auto *row = canvas.ptr<cv::Vec3f>(y);
        const float *n = noise.ptr<float>(y);
        for (int x = 0; x < canvas.cols; ++x)
            row[x] = c * (1.f - grain + 2.f * grain * n[x]);
    }
}

// Paints into a float BGR canvas from back to front: sky, sun or moon, clouds, ground, and stars
// at the end. The order is needed, as water mirrors the finished sky and nearer ridges cover
// farther ones. Random values are drawn along the way, so an added or moved draw changes the rest
// of the picture for the same seed.
void paintBackdrop(cv::Mat &canvas, const ScenePlan &p, const Light &l, float horizon, Random &rng, std::uint64_t seed)
{
    const cv::Size size = canvas.size();
    // Scale for line widths, noise sizes and counts: 1 at a long side of 1024 and 1.5 at 1536, so
    // a scene looks alike at other sizes.
    const double u = std::max(size.width, size.height) / 1024.0;
    // Each noise field lives only while it is needed: several scenes are painted at once.
    cv::Mat noise = fractalNoise(size, float(180 * u), 3, seed ^ 11);
    // Computed when called, not here. Xoring the seed with a different constant for each field
    // keeps the fields unlike each other while one seed still decides them together.
    const auto fineNoise = [&] { return fractalNoise(size, float(30 * u), 2, seed ^ 12); };
    const int h = int(horizon);

    if (p.ground == Ground::Room) {
        // Wall with a window showing the sky, then a plank floor.
        const cv::Vec3f wall = mixc(rgb(0xE8D5B9), rgb(0xC9D6DF), float(rng.uniform(0, 0.6)));
        verticalGradient(canvas, 0, h, wall * 0.92f, wall, noise, 0.05f);
        const cv::Rect window(int(size.width * rng.uniform(0.08, 0.55)), int(h * 0.15), int(size.width * 0.3), int(h * 0.55));
        // A view into the canvas, so the gradient painted into it lands in the picture. The noise
        // is cut to the same size because the view's rows and columns count from zero.
        cv::Mat sky = canvas(window & cv::Rect(0, 0, size.width, size.height));
        verticalGradient(sky, 0, sky.rows, l.skyTop, l.skyHorizon, noise(cv::Rect(0, 0, sky.cols, sky.rows)), 0.04f);
        cv::rectangle(canvas, window, sc(rgb(0xF7F3EC)), std::max(4, int(10 * u)));
        cv::line(canvas, {window.x + window.width / 2, window.y}, {window.x + window.width / 2, window.y + window.height},
                 sc(rgb(0xF7F3EC)), std::max(3, int(7 * u)));
        const cv::Vec3f wood = rgb(0xA8733F);
        noise.release();
        verticalGradient(canvas, h, size.height, wood * 0.8f, wood * 1.05f, fineNoise(), 0.08f);
        // The boards widen towards the viewer. With a height of 1000 and a horizon at 600, the
        // first step is 50 pixels and the one at row 800 is about 60.
        for (int y = h; y < size.height; y += std::max(8, int(size.height * 0.05 * (1 + float(y - h) / size.height))))
            cv::line(canvas, {0, y}, {size.width, y}, sc(wood * 0.6f), std::max(1, int(2 * u)), cv::LINE_AA);
        // Inside, the light is raised by 0.25 up to full: a clear night's 0.62 becomes 0.87. The
        // window's sky is toned along with the wall and floor.
        for (int y = 0; y < size.height; ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            for (int x = 0; x < size.width; ++x)
                row[x] = row[x].mul(l.tint) * std::min(1.f, l.level + 0.25f);
        }
        // A room is complete here and gets no clouds, ground or stars.
        return;
    }

    // Sky.
    verticalGradient(canvas, 0, h + 2, l.skyTop, l.skyHorizon, noise, 0.04f);
    noise.release();
    // Space counts as night whatever the plan's time says, which gives it stars and, in clear
    // weather, keeps clouds away.
    const bool night = p.time == TimeOfDay::Night || p.ground == Ground::Space;
    if (p.ground == Ground::Space) {
        const cv::Mat nebula = fractalNoise(size, float(350 * u), 4, seed ^ 5);
        for (int y = 0; y < size.height; ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const float *n = nebula.ptr<float>(y);
            for (int x = 0; x < size.width; ++x) {
                // This replaces the sky gradient over the whole height, since space has no ground
                // of its own. The pink is added only where the noise is above 0.55.
                row[x] = mixc(l.skyTop, l.skyHorizon, 0.3f + 0.4f * n[x]);
                row[x] = mixc(row[x], rgb(0xFF8FD8), smoothstep(0.55f, 0.95f, n[x]) * 0.45f);
            }
        }
    } else if ((p.weather == Weather::Clear || p.weather == Weather::Cloudy)
               && std::none_of(p.subjects.begin(), p.subjects.end(), [](const Subject &s) {
                      const char32_t c = s.motif.codepoint; // a sun or moon motif is the sky's own
                      return c == 0x2600 || c == 0x1F31E || (c >= 0x1F311 && c <= 0x1F31D);
                  })) {
        // The sun or moon with its glow.
        const cv::Point2f at(float(size.width * rng.uniform(0.12, 0.88)), float(horizon * rng.uniform(0.2, 0.6)));
        const float r = float(std::min(size.width, size.height) * rng.uniform(0.04, 0.07));
        // The glow is cut off at eight radii, where by day it has fallen to exp(-4.8) * 0.7, about
        // 0.006, so no edge shows. The box also ends at the horizon.
        const cv::Rect box = cv::Rect(int(at.x - r * 8), int(at.y - r * 8), int(r * 16), int(r * 16)) & cv::Rect(0, 0, size.width, h);
        for (int y = box.y; y < box.y + box.height; ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            for (int x = box.x; x < box.x + box.width; ++x) {
                const float d = std::hypot(x - at.x, y - at.y) / r;
                row[x] = mixc(row[x], l.sun, clamp01(std::exp(-d * (night ? 1.2f : 0.6f)) * 0.7f));
                // Inside one radius the disc itself is laid over the glow, softened over the outer
                // tenth of the radius.
                if (d < 1.f)
                    row[x] = mixc(row[x], l.sun, smoothstep(1.f, 0.9f, d));
            }
        }
    }
    if (p.weather != Weather::Clear || !night) {
        // Clouds; heavier and darker with the weather.
        const cv::Mat clouds = fractalNoise(size, float(200 * u), 4, seed ^ 2);
        // Noise below lo leaves the sky open, so a lower value means more cloud: 0.6 in clear
        // weather, 0.4 when cloudy, 0.3 for the rest.
        const float lo = p.weather == Weather::Clear ? 0.6f : p.weather == Weather::Cloudy ? 0.4f : 0.3f;
        const cv::Vec3f cloud = p.weather == Weather::Storm ? rgb(0x5A6270) * l.level
                                : mixc(l.sun, cv::Vec3f(1, 1, 1), 0.5f) * std::max(0.5f, l.level);
        for (int y = 0; y < h; ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const float *n = clouds.ptr<float>(y);
            // Clouds thin out towards the horizon, from full strength in the top row to 0.35 at
            // the bottom of the sky.
            const float fade = 0.35f + 0.65f * (1.f - float(y) / horizon);
            for (int x = 0; x < size.width; ++x)
                row[x] = mixc(row[x], cloud, smoothstep(lo, lo + 0.25f, n[x]) * 0.85f * fade);
        }
    }

    // Ground.
    const cv::Mat fine = fineNoise();
    // Gives the height of a wavy skyline for each column. The two waves weigh 0.6 and 0.4, so the
    // line stays within amp of base, and freq is roughly the number of slow waves across the
    // picture.
    const auto ridge = [&](float base, float amp, float freq) {
        std::vector<float> y(size_t(size.width));
        const float ph1 = float(rng.uniform(0, 6.3)), ph2 = float(rng.uniform(0, 6.3));
        for (int x = 0; x < size.width; ++x) {
            const float t = float(x) / size.width;
            y[size_t(x)] = base - amp * (0.6f * std::sin(6.3f * freq * t + ph1) + 0.4f * std::sin(14.f * freq * t + ph2));
        }
        return y;
    };
    // Paints from the line down to the bottom edge. The first row is blended for a smooth edge:
    // with the line at 100.3, row 99 is left alone, row 100 is covered by 0.7 and row 101 fully.
    // The square root brings the bottom colour in early: a quarter of the way down the mix is
    // already half.
    const auto fillBelow = [&](const std::vector<float> &line, const cv::Vec3f &top, const cv::Vec3f &bottom, float grain) {
        for (int y = 0; y < size.height; ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const float *n = fine.ptr<float>(y);
            for (int x = 0; x < size.width; ++x) {
                const float e = line[size_t(x)];
                if (float(y) < e - 1.f)
                    continue;
                const float t = clamp01((float(y) - e) / float(std::max(1.f, size.height - e)));
                const cv::Vec3f c = mixc(top, bottom, std::sqrt(t)) * (1.f - grain + 2.f * grain * n[x]);
                row[x] = float(y) < e ? mixc(row[x], c, float(y) - e + 1.f) : c;
            }
        }
    };
    // Ground colours are written as seen in full daylight and toned by this; shade() does it for a
    // hex value.
    const cv::Vec3f lit = l.tint * l.level;
    auto shade = [&](unsigned hex) { return rgb(hex).mul(lit); };

    switch (p.ground) {
    case Ground::Space:
        break;
    case Ground::Sea:
    case Ground::Beach: {
        const int top = h;
        const int shore = p.ground == Ground::Beach ? int(h + (size.height - h) * 0.35) : size.height;
        for (int y = top; y < shore; ++y) {
            // Water repeats the sky upside down: with the horizon at row 500, row 520 reads row
            // 480. Row 500 reads itself, which works because the sky gradient runs two rows past
            // the horizon.
            const int mirrored = std::clamp(2 * top - y, 0, size.height - 1);
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const auto *src = canvas.ptr<cv::Vec3f>(mirrored);
            // Measured down to the picture's bottom even on a beach, so the shallow strip there
            // does not reach the deepest colour.
            const float depth = float(y - top) / std::max(1, size.height - top);
            const float *n = fine.ptr<float>(y);
            for (int x = 0; x < size.width; ++x) {
                const float ripple = 0.5f + 0.5f * std::sin(float(y) * 0.3f / float(u) + 7.f * n[x]);
                // The comparison relies on the order of the Weather values: rain, storm and
                // snowfall all get the greyer water.
                const cv::Vec3f deep = shade(p.weather >= Weather::Rain ? 0x2E4A5C : 0x1E5A86);
                row[x] = mixc(src[x] * (0.8f + 0.15f * ripple), deep, 0.3f + 0.4f * depth);
            }
        }
        if (p.weather == Weather::Storm) { // white crests
            for (int i = 0; i < int(120 * u); ++i) {
                const int y = top + rng.below(std::max(1, shore - top));
                const int x = rng.below(size.width);
                // Crests grow from 20 to nearly 80 units towards the viewer. The angles 180 to 360
                // draw the upper half of the ellipse, as y runs downwards.
                const int len = int((20 + 60 * float(y - top) / std::max(1, shore - top)) * u);
                cv::ellipse(canvas, {x, y}, {len, std::max(1, len / 8)}, 0, 180, 360, sc(rgb(0xE8EEF2) * l.level),
                            std::max(1, int(2 * u)), cv::LINE_AA);
            }
        }
        if (p.ground == Ground::Beach) {
            // The sand has to be painted after the water, since its wavy edge rises above the
            // straight shore row; the foam then follows the same line.
            auto line = ridge(float(shore), float(size.height * 0.015), 1.5f);
            fillBelow(line, shade(0xEBD7A8), shade(0xD2AE72), 0.06f);
            for (int x = 0; x < size.width; ++x) // foam at the water's edge
                cv::line(canvas, {x, int(line[size_t(x)]) - int(3 * u)}, {x, int(line[size_t(x)])}, sc(rgb(0xF4F6F4) * l.level));
        }
        break;
    }
    case Ground::City: {
        const cv::Vec3f body = mixc(l.skyHorizon, rgb(0x2A2F3A), 0.6f) * std::min(1.f, l.level + 0.1f);
        int x = 0;
        // Each building is at least 6 percent of the width, so the loop gets across; the last
        // block is clipped at the right edge.
        while (x < size.width) {
            const int w = int(size.width * rng.uniform(0.06, 0.13));
            const int bh = int(size.height * rng.uniform(0.12, 0.38));
            const cv::Rect block = cv::Rect(x, std::max(0, h - bh), w, bh) & cv::Rect(0, 0, size.width, size.height);
            cv::rectangle(canvas, block, sc(body * float(rng.uniform(0.8, 1.15))), cv::FILLED);
            const int step = std::max(8, int(14 * u));
            // At night and from rain upwards the windows are lamps; otherwise they take the colour
            // of the horizon. About 45 percent of them are drawn.
            const cv::Vec3f lamp = night || p.weather >= Weather::Rain ? rgb(0xFFD37A) : l.skyHorizon * 0.9f;
            for (int wy = block.y + step; wy + step / 2 < h; wy += step)
                for (int wx = block.x + step / 2; wx + step / 2 < block.x + w; wx += step)
                    if (rng.uniform() < 0.45)
                        cv::rectangle(canvas, cv::Rect(wx, wy, step / 2, step / 2), sc(lamp * float(rng.uniform(0.7, 1.0))), cv::FILLED);
            x += w + int(size.width * rng.uniform(0.004, 0.02));
        }
        verticalGradient(canvas, h, size.height, shade(0x6B6F75), shade(0x45484E), fine, 0.06f);
        cv::line(canvas, {0, h + (size.height - h) / 3}, {size.width, h + (size.height - h) / 3}, sc(shade(0xC8C8C0)),
                 std::max(2, int(4 * u)));
        break;
    }
    case Ground::Desert:
        // Far dunes first: the nearer ridge starts 30 percent further down the ground and covers
        // their lower part.
        fillBelow(ridge(float(h), float(size.height * 0.03), 1.f), shade(0xE8B27A), shade(0xD99A63), 0.05f);
        fillBelow(ridge(float(h + (size.height - h) * 0.3), float(size.height * 0.04), 1.3f), shade(0xEDC08A), shade(0xC97C45), 0.05f);
        break;
    case Ground::Snow:
        // The distant hills take some of the horizon's colour and start above it; the near snow
        // field is laid over their foot.
        fillBelow(ridge(float(h - size.height * 0.04), float(size.height * 0.06), 1.f), mixc(shade(0xB9CCE0), l.skyHorizon, 0.3f), shade(0xC9D8E6), 0.03f);
        fillBelow(ridge(float(h), float(size.height * 0.015), 1.5f), shade(0xF3F7FB), shade(0xDDE7F1), 0.04f);
        break;
    case Ground::Forest:
    case Ground::Meadow: {
        // Mixing 35 percent of the horizon colour into the hills makes them look distant, and the
        // meadow in front overlaps their base.
        const cv::Vec3f hills = mixc(shade(0x6E9C8E), l.skyHorizon, 0.35f);
        fillBelow(ridge(float(h - size.height * 0.03), float(size.height * 0.04), 1.f), hills, shade(0x5E8A6E), 0.04f);
        fillBelow(ridge(float(h), float(size.height * 0.012), 1.7f), shade(0x7DAA55), shade(0x3F6A2E), 0.07f);
        if (p.ground == Ground::Forest) {
            const cv::Vec3f tree = shade(0x24502C);
            for (int i = 0; i < int(90 * u); ++i) {
                const int tx = rng.below(size.width);
                const float side = std::abs(float(tx) / size.width - 0.5f) * 2.f; // taller at the sides
                const int base = h + rng.below(std::max(1, int(size.height * 0.03)));
                // The last factor runs from 0.8 in the middle to 2.2 at the edges, which keeps the
                // centre open for the motifs.
                const int th = int(size.height * rng.uniform(0.06, 0.12) * (0.8f + 1.4f * side));
                const cv::Point tri[3] = {{tx, base - th}, {tx - th / 3, base}, {tx + th / 3, base}};
                cv::fillConvexPoly(canvas, tri, 3, sc(tree * float(rng.uniform(0.75, 1.15))), cv::LINE_AA);
            }
        }
        break;
    }
    case Ground::Room:
        break;
    }

    if (night && p.weather == Weather::Clear) {
        // The count goes with the area, so 400 becomes 900 at u = 1.5. Stars stay above nine
        // tenths of the horizon height.
        for (int i = 0; i < int(400 * u * u); ++i) {
            const cv::Point s(rng.below(size.width), rng.below(std::max(1, int(horizon * 0.9))));
            const float b = float(rng.uniform(0.5, 1.0));
            cv::circle(canvas, s, rng.uniform() < 0.08 ? int(2.5 * u) : std::max(1, int(1.2 * u)), cv::Scalar(b, b, b * 0.95),
                       cv::FILLED, cv::LINE_AA);
        }
    }
}

// A motif placed in the picture: its box (bottom centre and height) and how it is lit.
struct Placement {
    // Points into the plan's subjects, so the plan has to outlive the placements and its list must
    // not change meanwhile.
    const Subject *subject;
    cv::Point2f bottom; // bottom centre
    float height;
    float haze = 0.f;     // 0 near, towards 1 far
    bool shadow = true;
    float order = 0.f;    // drawing order
    bool flip = false;
};

// Where the top of a glyph's visible part is at a fraction of its width, as a fraction of its height.
float surfaceAt(const cv::Mat &glyph, float fx, bool flipped)
{
    if (glyph.empty())
        return 0.f;
    if (flipped)
        fx = 1.f - fx;
    // Looks at a strip about seven pixels wide, so a thin gap in the glyph is less likely to be
    // missed for the surface. 0.25 means the first solid pixel lies a quarter of the way down; if
    // the strip is transparent throughout, 0.6 is assumed.
    const int x0 = std::clamp(int(fx * glyph.cols) - 3, 0, glyph.cols - 1);
    const int x1 = std::clamp(int(fx * glyph.cols) + 3, 0, glyph.cols - 1);
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = x0; x <= x1; ++x)
            if (glyph.at<cv::Vec4b>(y, x)[3] > 128)
                return float(y) / glyph.rows;
    return 0.6f;
}

// Recolours the motif's main colour (or the whole motif when it has none) to `target`, keeping its shading.
void recolour(cv::Mat &bgra, const cv::Vec3f &target)
{
    // Works in Lab, where lightness is separate from colour: a first pass finds the main hue, a
    // second weighs each pixel by its closeness to it, and a third moves the pixels by that
    // weight. Eyes and outlines of another hue therefore keep their colour. The image must be
    // 8-bit BGRA and is changed in place.
    cv::Mat bgr, lab;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    bgr.convertTo(bgr, CV_32FC3, 1.0 / 255);
    cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
    cv::Mat targetPixel(1, 1, CV_32FC3, cv::Scalar(target[0], target[1], target[2]));
    cv::cvtColor(targetPixel, targetPixel, cv::COLOR_BGR2Lab);
    const cv::Vec3f t = targetPixel.at<cv::Vec3f>(0, 0);

    // The dominant hue among the colourful, visible pixels.
    std::vector<float> hist(36, 0.f);
    for (int y = 0; y < lab.rows; ++y)
        for (int x = 0; x < lab.cols; ++x) {
            const cv::Vec3f p = lab.at<cv::Vec3f>(y, x);
            const float chroma = std::hypot(p[1], p[2]);
            if (bgra.at<cv::Vec4b>(y, x)[3] > 128 && chroma > 18.f)
                hist[size_t(int((std::atan2(p[2], p[1]) + float(CV_PI)) / float(2 * CV_PI) * 35.999f))] += chroma;
        }
    const auto peak = std::max_element(hist.begin(), hist.end());
    const bool colourful = *peak > 0.f;
    // The middle of the winning bin, turned back into an angle: bin 18 gives 18.5 / 36 * 360 - 180
    // = 5 degrees.
    const float peakAngle = (float(peak - hist.begin()) + 0.5f) / 36.f * float(2 * CV_PI) - float(CV_PI);

    double sumL = 0, weight = 0;
    cv::Mat w(lab.size(), CV_32F);
    for (int y = 0; y < lab.rows; ++y)
        for (int x = 0; x < lab.cols; ++x) {
            const cv::Vec3f p = lab.at<cv::Vec3f>(y, x);
            float k = 1.f;
            if (colourful) {
                const float chroma = std::hypot(p[1], p[2]);
                float d = std::abs(std::atan2(p[2], p[1]) - peakAngle);
                // Hue is a circle: 170 and -170 degrees are 20 apart, not 340. The weight below is
                // full within half a radian and zero beyond one.
                d = std::min(d, float(2 * CV_PI) - d);
                k = smoothstep(10.f, 25.f, chroma) * smoothstep(1.0f, 0.5f, d);
            } else {
                k = smoothstep(25.f, 60.f, p[0]) * smoothstep(98.f, 85.f, p[0]); // not the outline, not highlights
            }
            w.at<float>(y, x) = k;
            sumL += p[0] * k;
            weight += k;
        }
    // When no pixel had any weight, 50 stands in and avoids a division by zero; the pixels then
    // stay as they were.
    const float meanL = weight > 0 ? float(sumL / weight) : 50.f;
    for (int y = 0; y < lab.rows; ++y)
        for (int x = 0; x < lab.cols; ++x) {
            cv::Vec3f &p = lab.at<cv::Vec3f>(y, x);
            const float k = w.at<float>(y, x);
            // Lightness is shifted, not replaced, which keeps the shading. With a mean of 60 and a
            // target of 40, a pixel at 70 goes to 50.
            const cv::Vec3f to(std::clamp(p[0] - meanL + t[0], 0.f, 100.f), t[1], t[2]);
            p = mixc(p, to, k);
        }
    cv::cvtColor(lab, bgr, cv::COLOR_Lab2BGR);
    bgr.convertTo(bgr, CV_8UC3, 255);
    std::vector<cv::Mat> ch;
    // The colour conversion dropped the alpha channel, so it is taken from the original and put
    // back last to restore BGRA order.
    cv::split(bgra, ch);
    std::vector<cv::Mat> out;
    cv::split(bgr, out);
    out.push_back(ch[3]);
    cv::merge(out, bgra);
}

// Recolours, mirrors and scales the glyph, lays its shadow and then blends it over the canvas. It
// covers what is already there, so callers must draw from far to near. An empty glyph or a height
// under 4 pixels draws nothing.
void drawMotif(cv::Mat &canvas, const Placement &pl, const cv::Mat &glyphIn, const Light &light, const cv::Vec3f &haze,
               bool flip)
{
    if (glyphIn.empty() || pl.height < 4)
        return;
    // Copying a cv::Mat shares its pixels, so without the clone recolouring and flipping would
    // change the caller's glyph as well.
    cv::Mat glyph = glyphIn.clone();
    if (pl.subject->colour)
        recolour(glyph, pl.subject->colour->bgr);
    if (flip)
        cv::flip(glyph, glyph, 1);
    const int h = int(pl.height);
    const int w = std::max(1, int(pl.height * glyph.cols / glyph.rows));
    cv::Mat scaled;
    // Area averaging suits shrinking and cubic interpolation enlarging. Height leads, and the
    // width follows from the glyph's proportions.
    cv::resize(glyph, scaled, cv::Size(w, h), 0, 0, h > glyph.rows ? cv::INTER_CUBIC : cv::INTER_AREA);
    const cv::Point topLeft(int(pl.bottom.x - w / 2.f), int(pl.bottom.y - h));
    const cv::Rect want(topLeft, scaled.size());
    // A motif may reach over the picture's edge. The loops run over this part alone and subtract
    // topLeft to find the matching glyph pixel.
    const cv::Rect clip = want & cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (clip.empty())
        return;

    if (pl.shadow) { // contact shadow on the ground
        const cv::Point c(int(pl.bottom.x), int(pl.bottom.y - h * 0.02f));
        // The shadow is built in a small layer twice as wide as the motif, leaving room for the
        // blur, and darkens the canvas by at most 45 percent. It comes before the motif so that
        // the motif's foot covers it.
        const cv::Rect area = cv::Rect(c.x - w, c.y - h / 4, 2 * w, h / 2) & cv::Rect(0, 0, canvas.cols, canvas.rows);
        if (!area.empty()) {
            cv::Mat layer = cv::Mat::zeros(area.size(), CV_32F);
            cv::ellipse(layer, c - area.tl(), cv::Size(std::max(2, int(w * 0.42f)), std::max(1, int(h * 0.06f))), 0, 0, 360,
                        cv::Scalar(1), cv::FILLED, cv::LINE_AA);
            cv::Mat blurred;
            cv::GaussianBlur(layer, blurred, cv::Size(0, 0), std::max(1.0, h * 0.025));
            for (int y = 0; y < area.height; ++y) {
                auto *row = canvas.ptr<cv::Vec3f>(area.y + y) + area.x;
                const float *s = blurred.ptr<float>(y);
                for (int x = 0; x < area.width; ++x)
                    row[x] *= 1.f - 0.45f * s[x];
            }
        }
    }

    // Motifs do not go as dark as the backdrop: on a clear night they are drawn at 0.75 instead of
    // 0.62.
    const float level = std::max(0.75f, light.level);
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        auto *row = canvas.ptr<cv::Vec3f>(y);
        const auto *src = scaled.ptr<cv::Vec4b>(y - topLeft.y);
        const float vy = float(y - topLeft.y) / float(h);
        // Lit from above: a little brighter on top, darker towards the ground.
        const float shading = level * (1.1f - 0.25f * vy);
        for (int x = clip.x; x < clip.x + clip.width; ++x) {
            const cv::Vec4b &s = src[x - topLeft.x];
            // Tightens the soft edge left by scaling: alpha under 0.2 vanishes and over 0.7 is
            // solid.
            const float a = smoothstep(0.2f, 0.7f, s[3] / 255.f);
            if (a <= 0.f)
                continue;
            cv::Vec3f c(s[0] / 255.f, s[1] / 255.f, s[2] / 255.f);
            c = mixc(c, c.mul(light.tint), 0.6f) * shading;
            c = mixc(c, haze, pl.haze);
            row[x] = mixc(row[x], c, a);
        }
    }
}

// Decides where each copy of each subject goes, in three passes: a free place for each subject,
// then corrections by relation, then one placement per copy. The result is sorted for drawing,
// farthest first. Vertical position stands for depth: a lower bottom edge is nearer.
std::vector<Placement> layOut(const ScenePlan &plan, cv::Size size, float horizon, Random &rng,
                              const MotifLibrary &library)
{
    struct Box {
        float cx, bottom, height, haze = 0.f;
        bool shadow = true, sky = false;
        float order = 0.f; // drawing order: far first
        int support = -1;  // the subject this one stands on
        bool flip = false;
    };
    const float groundTop = plan.ground == Ground::Space ? size.height * 0.35f : horizon;
    const float groundSpan = float(size.height) - groundTop;
    const int groups = int(plan.subjects.size());

    // Subjects tied by a relation share a slot; the slotCount spread across the picture. On the ground,
    // or in the sky for sky things.
    std::vector<int> slotOf;
    int slotCount = 0;
    for (int g = 0; g < groups; ++g) {
        const Relation r = plan.subjects[size_t(g)].toPrevious;
        // For "a cat on a mat, a tree" the slots are 0, 0, 1: the mat shares the cat's place and
        // the tree gets its own. NextTo opens a slot of its own because both need width.
        if (g == 0 || r == Relation::None || r == Relation::NextTo)
            ++slotCount;
        slotOf.push_back(slotCount - 1);
    }
    // One slot allows up to 46 percent of the height or 80 percent of the width, whichever is
    // smaller. With three slots the width limit falls to 0.8 / 2.55, about 31 percent.
    const float fullHeight = std::min(size.height * 0.46f, size.width * 0.8f / std::max(1.f, slotCount * 0.85f));
    std::vector<Box> boxes;
    for (int g = 0; g < groups; ++g) {
        const Subject &s = plan.subjects[size_t(g)];
        Box b;
        b.sky = inSky(s.motif.codepoint);
        b.flip = rng.uniform() < 0.3;
        // Two slots centre on a quarter and three quarters of the width, a single one on the
        // middle, each moved by up to 4 percent.
        b.cx = size.width * ((slotCount == 1 ? 0.5f : (slotOf[size_t(g)] + 0.5f) / slotCount) + float(rng.uniform(-0.04, 0.04)));
        b.bottom = groundTop + groundSpan * float(rng.uniform(0.62, 0.78));
        b.height = fullHeight * float(rng.uniform(0.92, 1.08));
        b.shadow = plan.ground != Ground::Space;
        if (b.sky) {
            b.height *= 0.7f;
            b.bottom = horizon * float(rng.uniform(0.45, 0.7));
            b.shadow = false;
        }
        boxes.push_back(b);
    }
    // "A <relation> B": B is the subject with the relation, A the one before it. B takes A's slot
    // where A depends on it (A on B: B is the support).
    for (int g = 1; g < groups; ++g) {
        Box &a = boxes[size_t(g - 1)];
        Box &b = boxes[size_t(g)];
        const Relation r = plan.subjects[size_t(g)].toPrevious;
        // A copy of A's box before anything is changed: the cases overwrite both boxes and still
        // need A's first place and size. Pairs are handled in order, so in a chain the later
        // relation starts from what the earlier one left.
        const Box slot = a;
        switch (r) {
        case Relation::On: // A stands on B
            b = slot;
            b.sky = false;
            // With A 400 high, B becomes 420 and A about 260, so that the thing on top is the
            // smaller. If A was a sky motif, B cannot take its height and place and gets ground
            // values instead.
            b.height = slot.sky ? fullHeight : slot.height * 1.05f;
            b.bottom = slot.sky ? groundTop + groundSpan * 0.7f : slot.bottom;
            b.shadow = plan.ground != Ground::Space;
            a.height = b.height * 0.62f;
            a.cx = b.cx;
            a.shadow = false;
            // Draws A after its support, although A's bottom edge is higher in the picture and
            // would otherwise be taken as farther away.
            a.order = b.bottom + 1.f;
            a.support = g;
            break;
        case Relation::Above: // A above B
            if (b.sky)
                break;
            b = slot;
            b.sky = false;
            b.bottom = slot.sky ? groundTop + groundSpan * 0.7f : slot.bottom;
            b.height = fullHeight;
            b.shadow = plan.ground != Ground::Space;
            a.cx = b.cx + b.height * 0.1f;
            a.height = std::min(a.height, b.height * 0.7f);
            // Leaves a gap of 8 percent of B's height above B; the max keeps A's top inside the
            // picture when there is no room for that.
            a.bottom = std::max(a.height + 2.f, b.bottom - b.height * 1.08f);
            a.shadow = false;
            break;
        case Relation::Under: // A under B: B larger behind A, or above it when B is in the sky
            if (b.sky) {
                b.cx = slot.cx;
                // Lifts the sky motif clear of A by a tenth of A's height, but not so far that its
                // own top is cut off.
                b.bottom = std::max(b.height + 2.f, std::min(b.bottom, slot.bottom - slot.height * 1.1f));
                break;
            }
            b = slot;
            b.height = slot.height * 1.5f;
            b.cx = slot.cx - slot.height * 0.15f;
            // Raising B's bottom edge sorts it before A, so A is drawn in front of it.
            b.bottom = slot.bottom - groundSpan * 0.06f;
            b.haze = 0.04f;
            a.height = slot.height * 0.75f;
            a.cx = slot.cx + slot.height * 0.1f;
            break;
        case Relation::NextTo:
            if (b.sky)
                break;
            b.height = a.height;
            b.bottom = a.bottom;
            // Goes to the side with more room: right when A is in the left half, left otherwise.
            // The distance is just over one motif height.
            b.cx = a.cx + (a.cx < size.width / 2.f ? 1.f : -1.f) * a.height * 1.05f;
            break;
        case Relation::InFrontOf: // A in front of B: B further back
        case Relation::Behind: {  // A behind B: B nearer
            if (b.sky)
                break;
            const bool bBehind = r == Relation::InFrontOf;
            // Both relations use one arrangement with the roles swapped. The back one is raised,
            // hazed and moved left; the front one is lowered, slightly smaller and moved right, so
            // they overlap without hiding each other.
            Box &back = bBehind ? b : a;
            Box &front = bBehind ? a : b;
            back.height = slot.height;
            back.cx = slot.cx - slot.height * 0.3f;
            back.bottom = slot.bottom - groundSpan * 0.14f;
            back.haze = 0.1f;
            front.height = slot.height * 0.85f;
            front.cx = slot.cx + slot.height * 0.35f;
            front.bottom = std::min(float(size.height) - 2.f, slot.bottom + groundSpan * 0.08f);
            front.sky = back.sky = false;
            break;
        }
        case Relation::None:
            break;
        }
    }

    std::vector<Placement> out;
    for (int g = 0; g < groups; ++g) {
        Box &b = boxes[size_t(g)];
        const Subject &s = plan.subjects[size_t(g)];
        b.cx = std::clamp(b.cx, b.height * 0.45f, size.width - b.height * 0.45f);
        b.bottom = std::clamp(b.bottom, b.height * 1.02f, float(size.height) - 1.f);
        // Copies: a small crowd, those further back a little smaller and hazier.
        const int copies = std::clamp(s.count, 1, kMaxCopies);
        // Keeps a group from growing with its number: two copies are drawn at 0.8 of the height,
        // three at about 0.65 and five at about 0.51.
        const float scale = copies == 1 ? 1.f : 0.8f / std::sqrt(float(copies) / 2.f);
        const Box *support = b.support >= 0 ? &boxes[size_t(b.support)] : nullptr;
        const cv::Mat supportGlyph = support ? library.glyph(plan.subjects[size_t(b.support)].motif.codepoint) : cv::Mat();
        for (int k = 0; k < copies; ++k) {
            Placement pl{&s, {b.cx, b.bottom}, b.height * scale, b.haze, b.shadow};
            pl.flip = b.flip;
            if (copies > 1) {
                // On a support the row has to fit its top, so it is narrower there; on the ground
                // or in the sky it may take the slot's share of the width.
                const float spread = support ? support->height * 0.75f
                                             : std::min(float(size.width) * 0.9f / slotCount, b.height * 1.7f);
                // Runs from -0.5 to 0.5 across the row: three copies stand at -0.5, 0 and 0.5. The
                // division needs at least two copies, which the test above ensures.
                const float t = float(k) / float(copies - 1) - 0.5f;
                const bool back = k % 2 == 1;
                pl.bottom.x = std::clamp(b.cx + t * spread + float(rng.uniform(-0.05, 0.05)) * b.height,
                                         pl.height * 0.45f, size.width - pl.height * 0.45f);
                // Every second copy steps back, except on a support, where raising it would leave
                // it floating.
                if (back && !support) {
                    pl.bottom.y -= b.sky ? b.height * 0.3f : std::min(groundSpan * 0.08f, b.height * 0.25f);
                    pl.height *= 0.88f;
                    pl.haze += 0.06f;
                }
            }
            if (support) { // standing on the support's top edge where it is
                const float supportWidth = support->height * supportGlyph.cols / std::max(1, supportGlyph.rows);
                // Where on the support this copy stands, as a fraction of its width: 0.5 is the
                // middle. surfaceAt turns that into a height, and 4 percent of the copy's own
                // height is sunk in so that no gap shows.
                const float fx = 0.5f + (pl.bottom.x - support->cx) / std::max(1.f, supportWidth);
                pl.bottom.y = support->bottom - support->height * (1.f - surfaceAt(supportGlyph, std::clamp(fx, 0.f, 1.f), support->flip))
                              + pl.height * 0.04f;
            }
            // Things on a support keep the order set above, with a small share of their position
            // to sort copies among themselves. The rest are sorted by how low they stand.
            pl.order = b.order > 0 ? b.order + pl.bottom.y * 1e-3f : pl.bottom.y;
            out.push_back(pl);
        }
    }
    // Stable, so subjects at equal depth keep the order of the prompt.
    std::stable_sort(out.begin(), out.end(), [](const Placement &a, const Placement &b) { return a.order < b.order; });
    return out;
}

} // namespace

// Paints the plan in layers: backdrop, motifs, weather, then brush strokes over the lot, and hands
// the 8-bit result to the style the prompt asks for. The prompt is used here for choosing that
// style only; what is shown comes from the plan.
cv::Mat composeScene(const ScenePlan &plan, const QString &prompt, double aspectRatio, std::uint64_t seed,
                     const MotifLibrary &library)
{
    using namespace generate::pipelines;
    const int longSide = kMaxOutputSide;
    // The long side is fixed and the other follows, rounded down to an even number and at least 2:
    // 16:9 gives 1536 by 864 and 9:16 gives 864 by 1536. The ratio must be greater than zero.
    const cv::Size size = aspectRatio >= 1.0
        ? cv::Size(longSide, std::max(2, int(std::lround(longSide / aspectRatio))) & ~1)
        : cv::Size(std::max(2, int(std::lround(longSide * aspectRatio))) & ~1, longSide);
    // One generator serves the horizon, backdrop, layout, weather and strokes in turn. A draw
    // added to an early step shifts the values for the later ones, so existing seeds would give
    // other pictures.
    Random rng(seed);
    const Light light = lightFor(plan);
    const float horizon = float(size.height * (plan.ground == Ground::Room ? rng.uniform(0.55, 0.62) : rng.uniform(0.5, 0.6)));

    cv::Mat canvas(size, CV_32FC3, cv::Scalar(0, 0, 0));
    paintBackdrop(canvas, plan, light, horizon, rng, seed);

    const auto placements = layOut(plan, size, horizon, rng, library);
    // The placements arrive sorted from far to near and are drawn in that order. Haze blends
    // towards the horizon's colour, which ties distant motifs to the sky.
    for (const auto &pl : placements)
        drawMotif(canvas, pl, library.glyph(pl.subject->motif.codepoint), light, light.skyHorizon, pl.flip);

    // Weather in front of everything.
    const double u = std::max(size.width, size.height) / 1024.0;
    if (plan.weather == Weather::Rain || plan.weather == Weather::Storm) {
        for (int i = 0; i < int(700 * u); ++i) {
            const cv::Point a(rng.below(size.width), rng.below(size.height));
            const int len = int(rng.uniform(14, 34) * u);
            // A streak takes the colour under its start and moves 35 percent towards a pale grey,
            // so it stays faint on dark and light ground. Its slant is one pixel sideways for six
            // down.
            const cv::Vec3f p = canvas.at<cv::Vec3f>(a.y, a.x);
            cv::line(canvas, a, a + cv::Point(len / 6, len), sc(mixc(p, cv::Vec3f(0.9f, 0.88f, 0.85f), 0.35f)), 1, cv::LINE_AA);
        }
    }
    if (plan.weather == Weather::Snowfall) {
        for (int i = 0; i < int(500 * u); ++i) {
            const cv::Point a(rng.below(size.width), rng.below(size.height));
            cv::circle(canvas, a, std::max(1, int(rng.uniform(1, 3.5) * u)), cv::Scalar(0.97, 0.97, 0.97), cv::FILLED, cv::LINE_AA);
        }
    }

    // One pass of short strokes in the local colour over backdrop and motifs alike: painted, not pasted.
    // Drawn in place: a stroke may pick up the colour of one laid before it, as a wet brush would.
    cv::Mat &painted = canvas;
    // The flow is only read where strokes start: a small field read between its samples will do.
    const NoiseSampler flow(size, float(220 * u), 2, seed ^ 4);
    // Goes with the area: 6000 becomes 13500 at a long side of 1536, which keeps the cover of
    // strokes the same.
    const int strokes = int(6000 * u * u);
    for (int i = 0; i < strokes; ++i) {
        const int x = rng.below(size.width), y = rng.below(size.height);
        const cv::Vec3f c = canvas.at<cv::Vec3f>(y, x) * float(rng.uniform(0.95, 1.05));
        // A flow value of 0.5 gives a horizontal stroke and other values tilt it by up to 1.5
        // radians at 0 or 1. Neighbouring strokes read similar values and so run alike.
        const double angle = (flow.at(x, y) - 0.5) * 3.0;
        const double len = rng.uniform(5, 16) * u;
        const cv::Point2d d(std::cos(angle) * len / 2, std::sin(angle) * len / 2);
        cv::line(painted, cv::Point(int(x - d.x), int(y - d.y)), cv::Point(int(x + d.x), int(y + d.y)), sc(c),
                 std::max(2, int(rng.uniform(2, 4.5) * u)), cv::LINE_AA);
    }
    cv::Mat out = toU8(painted);
    // painted is a reference to canvas and is empty from here on. The float picture, about 16 MB
    // at 1536 by 864, is given back before the treatment needs memory of its own.
    canvas.release();
    const Treatment t = chooseTreatment(prompt);
    // The strokes are already there, so oil and prompts without a style get relief and canvas
    // alone; the other styles are applied in full.
    if (t == Treatment::OilPainting || t == Treatment::Enhance)
        return paintRelief(out);
    return applyTreatment(out, t);
}

} // namespace generate::scene

namespace generate::pipelines {

// Loads the motif library, reads the prompt and composes the scene. Without a library or without a
// known subject it falls back to paint(), which takes no seed, so another variation does not
// change such a picture. depicted may be null.
cv::Mat textToImage(const QString &prompt, double aspectRatio, std::uint64_t seed, QJsonObject *depicted)
{
    const scene::MotifLibrary *library = nullptr;
    // Only the library is inside the try; an exception from reading or composing goes on to the
    // caller, a Cancelled among them.
    try {
        library = &scene::MotifLibrary::instance();
    } catch (const std::exception &e) {
        // Start-up has already said so; the picture is still made, without motifs.
        if (depicted)
            *depicted = QJsonObject{{QStringLiteral("fallback"), QString::fromStdString(e.what())}};
        return paint(prompt, aspectRatio);
    }
    const scene::ScenePlan plan = scene::readPrompt(prompt, *library);
    if (depicted) {
        *depicted = scene::describe(plan);
        // The plan has already been described, so the log keeps the backdrop words that were
        // understood although the fallback picture does not use the plan.
        if (plan.subjects.empty())
            depicted->insert(QStringLiteral("fallback"), QStringLiteral("no known subject"));
    }
    if (plan.subjects.empty())
        return paint(prompt, aspectRatio);
    return scene::composeScene(plan, prompt, aspectRatio, seed, *library);
}

} // namespace generate::pipelines
