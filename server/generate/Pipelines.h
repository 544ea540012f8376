#pragma once
// The offline picture pipelines behind the local provider. Every function takes and returns 8-bit BGR.
#include "ImageOps.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace generate::pipelines {

constexpr int kMaxOutputSide = 1536;
constexpr int kMaxUpscaleSide = 4096;

enum class Treatment { Watercolour, Cartoon, OilPainting, PencilSketch, Cyberpunk, Vintage, SoftRender, Enhance };

// The treatment a prompt's words ask for; plain enhancement when none does.
Treatment chooseTreatment(const QString &prompt);
const char *treatmentName(Treatment treatment);

// Same size as the input.
cv::Mat applyTreatment(const cv::Mat &image, Treatment treatment);
// The oil treatment's relief and canvas alone, for pictures that are already brushwork.
cv::Mat paintRelief(const cv::Mat &image);

// The geometry helpers (ImageOps.h) are the pipelines' too.
using ops::compose;
using ops::cropToAspect;
using ops::fitLongSide;
using ops::padToAspect;

// Twice the size (long side at most 4096) with detail enhancement; faded photos get their contrast back.
cv::Mat upscale(const cv::Mat &image);

// Largest faces first; empty when there is none.
std::vector<cv::Rect> detectFaces(const cv::Mat &image);
// The largest face of `face` put in place of the largest face of `target`, on facial landmarks; by
// face boxes when the landmark model is missing. nullopt when either picture has no face.
std::optional<cv::Mat> swapFace(const cv::Mat &target, const cv::Mat &face);
// The face-box swap alone: the donor's face box scaled and turned onto the target's.
std::optional<cv::Mat> swapFaceByBox(const cv::Mat &target, const cv::Mat &face);
// Starts loading the landmark model (LUMORA_FACE_LANDMARKS) on a worker; a missing model is said once
// in the log.
void prepareFaceLandmarks();
// Whether the landmark model is loaded (waits for the load).
bool landmarkFaceSwapAvailable();
// `from` moved onto `to` by the best scale, rotation and shift.
std::vector<cv::Point2f> similarityFit(const std::vector<cv::Point2f> &from, const std::vector<cv::Point2f> &to);
// The 68 landmarks of the largest face; empty when there is none or no model.
std::vector<cv::Point2f> faceLandmarks(const cv::Mat &image);

// A painting made up from the prompt alone: the same prompt gives the same picture.
cv::Mat paint(const QString &prompt, double aspectRatio);

// Text to image: the prompt's subjects as emoji motifs in a painted scene, varied by `seed`; the
// painting above when the prompt names nothing known. *depicted receives what was shown, for the log.
cv::Mat textToImage(const QString &prompt, double aspectRatio, std::uint64_t seed, QJsonObject *depicted);

} // namespace generate::pipelines
