#pragma once
// Text to image without a model: the prompt's subjects as emoji motifs in a painted scene.
#include "EmojiMotifs.h"

#include <QJsonObject>
#include <QString>
#include <opencv2/core.hpp>
#include <cstdint>
#include <optional>
#include <vector>

namespace generate::scene {

enum class Relation { None, On, Under, Above, NextTo, InFrontOf, Behind };
enum class TimeOfDay { Day, Sunrise, Sunset, Night };
enum class Weather { Clear, Cloudy, Rain, Storm, Snowfall };
enum class Ground { Meadow, Sea, Beach, Forest, Snow, City, Room, Space, Desert };

struct Subject {
    Motif motif;
    QString word;                      // as written in the prompt (lower case)
    int count = 1;
    std::optional<NamedColour> colour;
    Relation toPrevious = Relation::None; // the subject before stands so to this one ("cat on sofa": the sofa has On)
};

struct ScenePlan {
    std::vector<Subject> subjects;     // at most kMaxSubjects
    TimeOfDay time = TimeOfDay::Day;
    Weather weather = Weather::Clear;
    Ground ground = Ground::Meadow;
    QStringList sceneWords;            // the words that chose the backdrop
    QStringList dropped;               // subjects named beyond kMaxSubjects, not drawn
};

constexpr int kMaxSubjects = 4;
constexpr int kMaxCopies = 6;

// What the prompt asks to be shown. Never throws for any text.
ScenePlan readPrompt(const QString &prompt, const MotifLibrary &library);

// The plan as the generations log keeps it: subjects (word, motif, emoji, count, colour, relation),
// the backdrop, and the subjects left out.
QJsonObject describe(const ScenePlan &plan);

// The painted scene, long side 1536, width/height = aspectRatio; finished with the treatment the
// prompt's style words ask for. Same plan, prompt and seed give the same picture.
cv::Mat composeScene(const ScenePlan &plan, const QString &prompt, double aspectRatio, std::uint64_t seed,
                     const MotifLibrary &library);

} // namespace generate::scene
