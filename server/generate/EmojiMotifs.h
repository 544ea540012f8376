#pragma once
// Everyday things a prompt can name, found through the Unicode emoji annotations (English and German
// names and keywords) and drawn from the colour emoji font at run time.
#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace generate::scene {

struct Motif {
    char32_t codepoint = 0;
    QString name; // English name, for the log
    bool byName = false; // the phrase is the emoji's own name, not only one of its keywords
};

// A motif found for a word and how it was found.
struct MotifMatch {
    Motif motif;
    bool plural = false;   // the word was a plural form of the name
    QString matchedForm;   // the form that matched ("bicycle" for "bicycles", "haus" for "holzhaus")
};

struct NamedColour {
    QString name;          // English colour name, for the log
    cv::Vec3f bgr;         // 0..1
};

class MotifLibrary {
public:
    // The library read from the annotation files and the font at the configured places (see
    // motifSources()); throws std::runtime_error naming what is missing. Loaded once per process.
    static const MotifLibrary &instance();
    // Loads from explicit places; throws std::runtime_error when a file is missing or unreadable.
    static std::unique_ptr<MotifLibrary> load(const QString &cldrDir, const QString &fontPath);
    // The annotation folder (LUMORA_CLDR_DIR) and the font file (LUMORA_EMOJI_FONT).
    static std::pair<QString, QString> motifSources();

    ~MotifLibrary();

    // A lower-case word or phrase ("bicycle", "teddy bear", "fahrräder"), plurals and simple
    // compounds included; nullopt when nothing is named so.
    std::optional<MotifMatch> find(const QString &phrase) const;
    // Exactly this phrase (no plural or compound forms).
    std::optional<Motif> findExact(const QString &phrase) const;
    // A colour word in English or German ("red", "rote", "blauer"); nullopt otherwise.
    std::optional<NamedColour> colour(const QString &word) const;
    // The glyph as 8-bit BGRA with straight alpha, cropped to its visible part. Thread-safe.
    cv::Mat glyph(char32_t codepoint) const;
    int motifCount() const;

private:
    MotifLibrary();
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace generate::scene
