/*
 * Finds the emoji that a word or phrase names, in English or German, and renders its picture from
 * a colour bitmap font. Loading reads the Unicode annotation files into a list of entries and an
 * index from normalised phrase to entries, then derives colour words from the names and glyphs of
 * the coloured circles. Lookups normalise their input the same way, and find() goes on to singular
 * forms and the tail of a compound. After loading, the entries, phrases and colours stay unchanged
 * and are read without a lock; just the font face and the glyph cache change, under a mutex.
 */
#include "EmojiMotifs.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <opencv2/imgproc.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

#ifndef LUMORA_CLDR_DIR
// Both paths are build-time defaults that a build may define otherwise; environment variables of
// the same names override them at run time.
#define LUMORA_CLDR_DIR "/usr/share/unicode/cldr/common"
#endif
#ifndef LUMORA_EMOJI_FONT
#define LUMORA_EMOJI_FONT "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
#endif

namespace generate::scene {

namespace {

// One emoji with what the annotation files say of it. Other structures refer to it by its index,
// because the vector may move its entries while it grows.
struct Entry {
    char32_t codepoint = 0;
    QString nameEn, nameDe;
    // Stays at 99 when no English name was read, which puts the entry behind named ones in best().
    int nameWords = 99; // words in the English name: "automobile" is a better "car" than "police car"
    // Normalised, from both languages, including words that were not taken up as phrases. best()
    // uses their number, and load() searches them for colour adjectives.
    QStringList keywords;
};

// How a phrase names an emoji: its own name first, then one of its keywords.
enum class Kind { Name = 0, Keyword = 1 };

struct Candidate {
    int entry;
    Kind kind;
};

// The large coloured circles: their names give the colour words, their glyphs the colours.
constexpr char32_t kColourCircles[] = {0x1F534, 0x1F7E0, 0x1F7E1, 0x1F7E2, 0x1F535, 0x1F7E3, 0x1F7E4, 0x26AB, 0x26AA};

// Digits and punctuation separate words just as spaces do: "Jack-O-Lantern 2" becomes "jack o
// lantern". Normalising a second time changes nothing, so callers may pass text that has been
// through here already.
QString normalised(const QString &text)
{
    // Lower case, words of letters separated by single spaces.
    QString out;
    bool space = false;
    for (const QChar c : text.toLower()) {
        if (c.isLetter()) {
            // The space is held back until another letter follows, so none appears at the start or
            // the end.
            if (space && !out.isEmpty())
                out += QLatin1Char(' ');
            space = false;
            out += c;
        } else {
            space = true;
        }
    }
    return out;
}

QString foldUmlauts(QString w)
{
    w.replace(QChar(0xE4), QLatin1Char('a')).replace(QChar(0xF6), QLatin1Char('o')).replace(QChar(0xFC), QLatin1Char('u'));
    return w;
}

// Singular forms a word may be the plural of, English and German, most likely first.
QStringList singularForms(const QString &w)
{
    // These are guesses and not checked words; the caller looks them up in order and takes the
    // first hit. "wolves" gives "wolf", "wolfe", "wolve" and "wolv".
    QStringList forms;
    auto add = [&](const QString &f) {
        // Forms under three letters would match by accident. The word itself is left out because
        // the caller has tried it already.
        if (f.size() >= 3 && f != w && !forms.contains(f))
            forms.append(f);
    };
    static const QHash<QString, QString> irregular = {
        {QStringLiteral("men"), QStringLiteral("man")},         {QStringLiteral("women"), QStringLiteral("woman")},
        {QStringLiteral("children"), QStringLiteral("child")},  {QStringLiteral("mice"), QStringLiteral("mouse")},
        {QStringLiteral("geese"), QStringLiteral("goose")},     {QStringLiteral("feet"), QStringLiteral("foot")},
        {QStringLiteral("teeth"), QStringLiteral("tooth")},     {QStringLiteral("people"), QStringLiteral("person")},
        {QStringLiteral("sheep"), QStringLiteral("ewe")},       {QStringLiteral("fish"), QStringLiteral("fish")},
    };
    if (const auto it = irregular.find(w); it != irregular.end())
        add(*it);
    auto strip = [&](const char *suffix, const char *replacement = "") {
        const QLatin1String s(suffix);
        // At least two letters must stay in front of the suffix: "flies" becomes "fly", but "ties"
        // does not become "ty" and gets its "tie" from the plain -s rule.
        if (w.endsWith(s) && w.size() > s.size() + 1)
            add(w.left(w.size() - s.size()) + QLatin1String(replacement));
    };
    // English
    strip("ies", "y");
    strip("ves", "f");
    strip("ves", "fe");
    if (!w.endsWith(QLatin1String("ss")))
        strip("s");
    strip("es");
    // German: -e, -en, -n, -er, -s, -nen, with or without the plural's umlaut
    const QString folded = foldUmlauts(w);
    // The spelling as given comes before the one without umlauts: "häuser" yields "häus" and then
    // "haus".
    for (const QString &base : {w, folded}) {
        // Longer endings come before the shorter ones they contain, so "freundinnen" gives
        // "freundin" first. At least three letters must remain.
        for (const char *suffix : {"nen", "en", "er", "e", "n", "s"}) {
            const QLatin1String s(suffix);
            if (base.endsWith(s) && base.size() > s.size() + 2)
                add(base.left(base.size() - s.size()));
        }
    }
    // Covers plurals marked by the umlaut alone, such as "äpfel" for "apfel".
    add(folded);
    return forms;
}

QString fromUcs4(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

} // namespace

struct MotifLibrary::Data {
    std::vector<Entry> entries;
    // Normalised phrase to all the emoji it may mean; best() chooses among them.
    QHash<QString, std::vector<Candidate>> phrases;
    // Searched from the front by colour(), so the order decides when two stems fit: circle colours
    // come before the extra ones.
    std::vector<std::pair<QString, NamedColour>> colourStems; // stem, colour

    // Guards face and glyphs together. A FreeType face has a single glyph slot, which each load
    // overwrites, so two threads must not render at once.
    mutable std::mutex fontMutex;
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    mutable std::map<char32_t, cv::Mat> glyphs;

    ~Data()
    {
        // The face belongs to the library and must go first. Either may still be null, because
        // load() can throw before it is made.
        if (face)
            FT_Done_Face(face);
        if (ft)
            FT_Done_FreeType(ft);
    }

    // Returns the glyph as BGRA cropped to its visible part, or an empty Mat when the font has no
    // colour bitmap for it. Although const, it overwrites the face's glyph slot: the caller must
    // hold fontMutex, except in load(), where no other thread can see the library yet.
    cv::Mat render(char32_t cp) const
    {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0)
            return {};
        if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return {};
        const FT_Bitmap &bm = face->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0)
            return {};
        cv::Mat out(int(bm.rows), int(bm.width), CV_8UC4);
        for (int y = 0; y < out.rows; ++y) {
            // Rows are found by the pitch, since a row may take more bytes than its pixels need.
            const unsigned char *src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            auto *dst = out.ptr<cv::Vec4b>(y);
            for (int x = 0; x < out.cols; ++x) {
                // Premultiplied in the font; straight alpha here so resampling and recolouring stay simple.
                const int a = src[4 * x + 3];
                // Undoes the premultiplication: 64 at alpha 128 becomes 64 * 255 / 128 = 127. The
                // cap catches colours above their alpha, which would wrap around in a uchar, and
                // alpha 0 must not reach the division.
                for (int c = 0; c < 3; ++c)
                    dst[x][c] = a ? uchar(std::min(255, src[4 * x + c] * 255 / a)) : 0;
                dst[x][3] = uchar(a);
            }
        }
        std::vector<cv::Mat> ch;
        cv::split(out, ch);
        // Nearly transparent pixels, with alpha up to 8, do not widen the box.
        const cv::Rect visible = cv::boundingRect(ch[3] > 8);
        // The clone lets go of the full-size bitmap, which a plain region would keep in memory.
        return visible.empty() ? cv::Mat() : out(visible).clone();
    }

    // Files an entry under a phrase once. If a word is both keyword and name of the same emoji,
    // the name wins, so the order in which the files list them does not matter. Keys under two
    // letters are dropped.
    void addPhrase(const QString &text, int entry, Kind kind)
    {
        const QString key = normalised(text);
        if (key.size() < 2)
            return;
        auto &list = phrases[key];
        for (auto &c : list)
            if (c.entry == entry) {
                c.kind = std::min(c.kind, kind);
                return;
            }
        list.push_back({entry, kind});
    }

    // Prefers a name over a keyword, then the shorter English name, then fewer keywords. The code
    // point settles what is left, so the answer does not depend on the order of loading.
    std::optional<Candidate> best(const QString &key) const
    {
        const auto it = phrases.find(key);
        if (it == phrases.end() || it->empty())
            return std::nullopt;
        return *std::min_element(it->begin(), it->end(), [this](const Candidate &a, const Candidate &b) {
            const Entry &ea = entries[size_t(a.entry)], &eb = entries[size_t(b.entry)];
            // Then the one with fewer keywords: the more particular thing ("crescent moon" over "new moon").
            const qsizetype ka = ea.keywords.size(), kb = eb.keywords.size();
            return std::tie(a.kind, ea.nameWords, ka, ea.codepoint) < std::tie(b.kind, eb.nameWords, kb, eb.codepoint);
        });
    }
};

MotifLibrary::MotifLibrary() : d(std::make_unique<Data>()) {}
// Defined here, where Data is a complete type, as deleting it through unique_ptr requires.
MotifLibrary::~MotifLibrary() = default;

// The default applies only when a variable is not set; one set to nothing gives an empty path, and
// loading then fails.
std::pair<QString, QString> MotifLibrary::motifSources()
{
    return {qEnvironmentVariable("LUMORA_CLDR_DIR", QStringLiteral(LUMORA_CLDR_DIR)),
            qEnvironmentVariable("LUMORA_EMOJI_FONT", QStringLiteral(LUMORA_EMOJI_FONT))};
}

// Loads on the first call and shares the library for the life of the program. Other threads
// calling meanwhile wait until it is done.
const MotifLibrary &MotifLibrary::instance()
{
    static std::once_flag once;
    static std::unique_ptr<MotifLibrary> library;
    static std::string error;
    std::call_once(once, [] {
        try {
            const auto [cldr, font] = motifSources();
            library = load(cldr, font);
        } catch (const std::exception &e) {
            // Caught inside, because an exception leaving call_once would make the next call load
            // all over again. Kept as text, the failure is thrown anew on each call.
            error = e.what();
        }
    });
    if (!library)
        throw std::runtime_error(error);
    return *library;
}

// Throws std::runtime_error with a message naming the file at fault. The library object owns the
// font handles from the start, so a throw halfway releases them.
std::unique_ptr<MotifLibrary> MotifLibrary::load(const QString &cldrDir, const QString &fontPath)
{
    std::unique_ptr<MotifLibrary> lib(new MotifLibrary);
    Data &d = *lib->d;

    if (FT_Init_FreeType(&d.ft) != 0)
        throw std::runtime_error("the font renderer could not start");
    if (FT_New_Face(d.ft, QFile::encodeName(fontPath).constData(), 0, &d.face) != 0)
        throw std::runtime_error("the colour emoji font " + fontPath.toStdString()
                                 + " is missing or unreadable (Debian package fonts-noto-color-emoji)");
    // A bitmap colour font has fixed sizes only; the first is its full-size strike.
    if (d.face->num_fixed_sizes < 1 || FT_Select_Size(d.face, 0) != 0)
        throw std::runtime_error("the font " + fontPath.toStdString() + " has no colour bitmaps");

    // Lets the four files add to one entry per code point: names and keywords of both languages
    // meet in it.
    QHash<char32_t, int> entryOf;
    const struct {
        const char *file;
        bool german;
    } files[] = {{"annotations/en.xml", false},        {"annotationsDerived/en.xml", false},
                 {"annotations/de.xml", true},         {"annotationsDerived/de.xml", true}};
    for (const auto &f : files) {
        const QString path = cldrDir + QLatin1Char('/') + QLatin1String(f.file);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the Unicode emoji annotations " + path.toStdString()
                                     + " are missing or unreadable (Debian package unicode-cldr-core)");
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("annotation"))
                continue;
            QString cp = xml.attributes().value(QLatin1String("cp")).toString();
            const bool tts = xml.attributes().value(QLatin1String("type")) == QLatin1String("tts");
            const QString text = xml.readElementText();
            // Drops the variation selector that asks for the coloured form. A heart written as
            // U+2764 U+FE0F thus counts as the single code point it is and not as a sequence.
            cp.remove(QChar(0xFE0F));
            const auto ucs = cp.toUcs4();
            if (ucs.size() != 1) // sequences need shaping the bitmap font alone does not do
                continue;
            const char32_t code = ucs.front();
            int index = entryOf.value(code, -1);
            if (index < 0) {
                // An emoji the font cannot show gets no entry, so a match from the index has a
                // glyph in the font.
                if (!FT_Get_Char_Index(d.face, code))
                    continue;
                index = int(d.entries.size());
                entryOf.insert(code, index);
                d.entries.push_back(Entry{code, {}, {}, 99});
            }
            // Valid for this annotation only: a later push_back may move the entries.
            Entry &e = d.entries[size_t(index)];
            // German nouns are written with a capital: a German word in lower case ("privat", "sonnig")
            // describes and is no subject.
            auto noun = [&](const QString &word) { return !f.german || word.trimmed().isEmpty() || word.trimmed().at(0).isUpper(); };
            if (tts) {
                (f.german ? e.nameDe : e.nameEn) = text;
                // The normalised name has single spaces, so "police car" counts one space and two
                // words.
                if (!f.german)
                    e.nameWords = int(normalised(text).count(QLatin1Char(' '))) + 1;
                if (noun(text))
                    d.addPhrase(text, index, Kind::Name);
            } else {
                // Keywords come as "car | automobile"; normalising removes the spaces around the
                // bars.
                for (const QString &keyword : text.split(QLatin1Char('|'))) {
                    if (noun(keyword))
                        d.addPhrase(keyword, index, Kind::Keyword);
                    // Kept even if it is no noun: the search for colour adjectives below needs a
                    // lower-case "rot".
                    e.keywords.append(normalised(keyword));
                }
            }
        }
        // A parse error also ends the loop above, so it must be told apart from the proper end of
        // the file.
        if (xml.hasError())
            throw std::runtime_error("the Unicode emoji annotations " + path.toStdString() + " could not be read: "
                                     + xml.errorString().toStdString());
    }
    if (d.entries.size() < 100)
        throw std::runtime_error("the Unicode emoji annotations in " + cldrDir.toStdString() + " name too few emoji");

    // Colour words from the circles' names: "red circle", "roter Punkt" with its keyword "rot".
    for (const char32_t circle : kColourCircles) {
        const int index = entryOf.value(circle, -1);
        if (index < 0)
            continue;
        const cv::Mat g = d.render(circle);
        if (g.empty())
            continue;
        // The middle third lies within the disc, clear of its rim and the transparent corners. A
        // glyph 120 pixels wide is measured from column 40 to 79.
        const cv::Rect centre(g.cols / 3, g.rows / 3, g.cols / 3, g.rows / 3);
        const cv::Scalar mean = cv::mean(g(centre));
        const Entry &e = d.entries[size_t(index)];
        // The first English word serves as the colour's name, "red" from "red circle". The mean is
        // in blue, green, red order and is scaled from 0..255 to 0..1; its fourth part, the alpha,
        // is left out.
        const NamedColour colour{normalised(e.nameEn).section(QLatin1Char(' '), 0, 0),
                                 cv::Vec3f(float(mean[0] / 255), float(mean[1] / 255), float(mean[2] / 255))};
        for (const QString &name : {e.nameEn, e.nameDe}) {
            const QString first = normalised(name).section(QLatin1Char(' '), 0, 0);
            if (first.size() < 3)
                continue;
            d.colourStems.emplace_back(first, colour);
        }
        // The plain adjective among the keywords: "rot" for "roter Punkt"; endings are added when matching.
        for (const QString &keyword : e.keywords)
            if (keyword.size() >= 3 && !keyword.contains(QLatin1Char(' ')) && normalised(e.nameDe).startsWith(keyword))
                d.colourStems.emplace_back(keyword, colour);
    }
    // Common colour words no circle names. German endings are added when matching ("goldene", "silberner").
    struct ExtraColour {
        // Stems in both languages separated by spaces, all sharing the one name and colour that
        // follow.
        const char *words;
        const char *name;
        // From 0 to 1 and blue first, like the colours measured from the circles.
        float b, g, r;
    };
    static const ExtraColour extras[] = {
        {"pink rosa", "pink", 0.80f, 0.55f, 1.00f},         {"gold golden", "gold", 0.15f, 0.72f, 0.95f},
        {"silver silbern silber", "silver", 0.78f, 0.76f, 0.75f}, {"turquoise türkis", "turquoise", 0.78f, 0.84f, 0.25f},
        {"violet violett lila lilac", "violet", 0.88f, 0.38f, 0.62f}, {"magenta", "magenta", 0.65f, 0.10f, 0.90f},
        {"beige", "beige", 0.74f, 0.86f, 0.94f},            {"cyan", "cyan", 0.92f, 0.85f, 0.10f},
        {"navy", "navy", 0.45f, 0.16f, 0.06f},              {"grau", "grey", 0.55f, 0.55f, 0.55f},
    };
    for (const ExtraColour &extra : extras)
        for (const QString &word : QString::fromUtf8(extra.words).split(QLatin1Char(' ')))
            d.colourStems.emplace_back(word, NamedColour{QLatin1String(extra.name), cv::Vec3f(extra.b, extra.g, extra.r)});
    // Colour words are adjectives, never subjects.
    for (const auto &[stem, colour] : d.colourStems)
        d.phrases.remove(stem);
    return lib;
}

// Looks the phrase up as it stands, with no singular or compound forms. The label is the English
// name, or the German one if there is none; the last field tells whether the phrase is the emoji's
// own name and not a keyword.
std::optional<Motif> MotifLibrary::findExact(const QString &phrase) const
{
    const auto c = d->best(normalised(phrase));
    if (!c)
        return std::nullopt;
    const Entry &e = d->entries[size_t(c->entry)];
    return Motif{e.codepoint, e.nameEn.isEmpty() ? e.nameDe : e.nameEn, c->kind == Kind::Name};
}

// Tries the whole phrase, then singular forms of its last word, then the tail of a compound, and
// stops at the first hit. The match's flag is true when a singular form was needed, and its text
// is the phrase that matched.
std::optional<MotifMatch> MotifLibrary::find(const QString &phraseIn) const
{
    const QString phrase = normalised(phraseIn);
    if (phrase.size() < 3)
        return std::nullopt;
    if (auto m = findExact(phrase))
        return MotifMatch{*m, false, phrase};
    // "police cars" splits into "police " and "cars", the space staying with the head so that the
    // parts join up again. With a single word lastIndexOf() gives -1, so cut is 0 and the head is
    // empty.
    const qsizetype cut = phrase.lastIndexOf(QLatin1Char(' ')) + 1;
    const QString head = phrase.left(cut), last = phrase.mid(cut);
    for (const QString &form : singularForms(last))
        if (auto m = findExact(head + form))
            return MotifMatch{*m, true, head + form};
    // Compounds are sought in single words only. Seven letters is the least that leaves three in
    // front and four in the part looked up.
    if (cut > 0 || last.size() < 7)
        return std::nullopt;
    // A simple compound names a kind of its last part: "Holzhaus" is a house, "firetruck" a truck.
    for (qsizetype i = 3; i + 4 <= last.size(); ++i) {
        // The cut moves from left to right, so the longest known part wins: "holzhaus" is tried as
        // "zhaus" and then as "haus".
        const QString part = last.mid(i);
        if (auto m = findExact(part))
            return MotifMatch{*m, false, part};
        // Singular forms can be as short as three letters, too short to trust inside a longer
        // word, so four are required here.
        for (const QString &form : singularForms(part))
            if (auto m = form.size() >= 4 ? findExact(form) : std::nullopt)
                return MotifMatch{*m, true, form};
    }
    return std::nullopt;
}

// Expects one word and accepts a stem alone or with a German adjective ending: "roten" is "rot"
// plus "en".
std::optional<NamedColour> MotifLibrary::colour(const QString &wordIn) const
{
    const QString word = wordIn.toLower();
    for (const auto &[stem, colour] : d->colourStems) {
        if (word == stem)
            return colour;
        if (word.startsWith(stem)) {
            // The whole rest must be an ending, so "rottweiler" is not red. If it is none, later
            // stems still get their turn: "goldene" fails with "gold" but fits "golden" plus "e".
            const QStringView rest = QStringView(word).mid(stem.size());
            for (const char *ending : {"e", "er", "es", "en", "em"})
                if (rest == QLatin1String(ending))
                    return colour;
        }
    }
    return std::nullopt;
}

// Renders on first use and then answers from the cache. The returned Mat shares its pixels with
// the cached one, so a caller that wants to change them must clone it first.
cv::Mat MotifLibrary::glyph(char32_t codepoint) const
{
    std::lock_guard lock(d->fontMutex);
    auto it = d->glyphs.find(codepoint);
    // An empty result is cached as well, so a code point without a glyph is tried only once.
    if (it == d->glyphs.end())
        it = d->glyphs.emplace(codepoint, d->render(codepoint)).first;
    return it->second;
}

int MotifLibrary::motifCount() const
{
    return int(d->entries.size());
}

} // namespace generate::scene
