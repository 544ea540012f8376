#include "ImageOps.h"
#include "Pipelines.h"

#include <QtGlobal>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/photo.hpp>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#ifndef LUMORA_CASCADE_DIR
#define LUMORA_CASCADE_DIR "/usr/share/opencv4/haarcascades"
#endif

namespace generate::pipelines {

namespace {

// A cascade is not safe to share between threads; each request thread keeps its own.
cv::CascadeClassifier &cascade(const char *file)
{
    thread_local std::map<std::string, cv::CascadeClassifier> loaded;
    auto &c = loaded[file];
    if (c.empty()) {
        QByteArray dir = qgetenv("LUMORA_CASCADE_DIR");
        if (dir.isEmpty())
            dir = LUMORA_CASCADE_DIR;
        const std::string path = dir.toStdString() + "/" + file;
        if (!c.load(path))
            throw std::runtime_error("face detector data missing: " + path);
    }
    return c;
}

cv::Mat grayOf(const cv::Mat &bgr)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// Angle (radians) of the line through the eyes, when both are found in the face's upper half.
std::optional<double> eyeAngle(const cv::Mat &gray, const cv::Rect &face)
{
    // Equalised within the face only: a large plain background would flatten the face's contrast.
    const cv::Rect upper = cv::Rect(face.x, face.y + face.height / 8, face.width, face.height / 2) & cv::Rect(0, 0, gray.cols, gray.rows);
    if (upper.empty())
        return std::nullopt;
    cv::Mat region;
    cv::equalizeHist(gray(upper), region);
    std::vector<cv::Rect> eyes;
    cascade("haarcascade_eye.xml")
        .detectMultiScale(region, eyes, 1.1, 4, 0,
                          cv::Size(face.width / 8, face.width / 8), cv::Size(face.width / 2, face.width / 2));
    // One eye on each side of the face's middle.
    const cv::Rect *left = nullptr, *right = nullptr;
    for (const auto &e : eyes) {
        const int cx = e.x + e.width / 2;
        if (cx < face.width / 2) {
            if (!left || e.area() > left->area())
                left = &e;
        } else if (!right || e.area() > right->area()) {
            right = &e;
        }
    }
    if (!left || !right)
        return std::nullopt;
    const cv::Point2f a(left->x + left->width / 2.f, left->y + left->height / 2.f);
    const cv::Point2f b(right->x + right->width / 2.f, right->y + right->height / 2.f);
    const double angle = std::atan2(b.y - a.y, b.x - a.x);
    if (std::abs(angle) > 0.5) // a nostril or eyebrow taken for an eye
        return std::nullopt;
    return angle;
}

// Lab mean and deviation of the masked pixels of `source` moved to those of `reference`.
cv::Mat matchColour(const cv::Mat &source, const cv::Mat &reference, const cv::Mat &mask)
{
    cv::Mat srcLab, refLab;
    cv::cvtColor(source, srcLab, cv::COLOR_BGR2Lab);
    cv::cvtColor(reference, refLab, cv::COLOR_BGR2Lab);
    cv::Scalar sm, ss, rm, rs;
    cv::meanStdDev(srcLab, sm, ss, mask);
    cv::meanStdDev(refLab, rm, rs, mask);
    cv::Mat f;
    srcLab.convertTo(f, CV_32FC3);
    std::vector<cv::Mat> ch;
    cv::split(f, ch);
    for (int c = 0; c < 3; ++c) {
        const double gain = std::clamp(rs[c] / std::max(1.0, ss[c]), 0.6, 1.6);
        ch[size_t(c)] = (ch[size_t(c)] - sm[c]) * gain + rm[c];
    }
    cv::merge(ch, f);
    f.convertTo(srcLab, CV_8UC3);
    cv::Mat out;
    cv::cvtColor(srcLab, out, cv::COLOR_Lab2BGR);
    return out;
}

} // namespace

std::vector<cv::Rect> detectFaces(const cv::Mat &image)
{
    // Detection on a copy of at most 1024 pixels: as reliable and far quicker than full size.
    const cv::Mat small = fitLongSide(image, 1024);
    const double back = double(image.cols) / small.cols;
    const cv::Mat gray = grayOf(small);
    std::vector<cv::Rect> faces;
    const int minSide = std::max(24, std::min(small.cols, small.rows) / 20);
    auto &detector = cascade("haarcascade_frontalface_default.xml");
    detector.detectMultiScale(gray, faces, 1.1, 6, 0, cv::Size(minSide, minSide));
    if (faces.empty()) {
        // Dim or flat photos: a second look with the contrast spread out. Not first, because a large
        // plain background squeezes the face's own contrast when equalised.
        cv::Mat equalised;
        cv::equalizeHist(gray, equalised);
        detector.detectMultiScale(equalised, faces, 1.1, 6, 0, cv::Size(minSide, minSide));
    }
    std::sort(faces.begin(), faces.end(), [](const cv::Rect &a, const cv::Rect &b) { return a.area() > b.area(); });
    for (auto &f : faces)
        f = cv::Rect(int(f.x * back), int(f.y * back), int(f.width * back), int(f.height * back));
    return faces;
}

std::optional<cv::Mat> swapFaceByBox(const cv::Mat &targetIn, const cv::Mat &faceIn)
{
    const cv::Mat target = fitLongSide(targetIn, kMaxOutputSide);
    const cv::Mat donor = fitLongSide(faceIn, kMaxOutputSide);
    const auto targetFaces = detectFaces(target);
    const auto donorFaces = detectFaces(donor);
    if (targetFaces.empty() || donorFaces.empty())
        return std::nullopt;
    const cv::Rect t = targetFaces.front();
    const cv::Rect d = donorFaces.front();

    const double targetAngle = eyeAngle(grayOf(target), t).value_or(0.0);
    const double donorAngle = eyeAngle(grayOf(donor), d).value_or(0.0);

    // Donor face centre onto target face centre, scaled to the target face's width, turned to its tilt.
    const cv::Point2f dc(d.x + d.width / 2.f, d.y + d.height / 2.f);
    const cv::Point2f tc(t.x + t.width / 2.f, t.y + t.height / 2.f);
    const double scale = double(t.width) / d.width;
    cv::Mat m = cv::getRotationMatrix2D(dc, (donorAngle - targetAngle) * 180.0 / CV_PI, scale);
    m.at<double>(0, 2) += tc.x - dc.x;
    m.at<double>(1, 2) += tc.y - dc.y;
    cv::Mat warped, valid;
    cv::warpAffine(donor, warped, m, target.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::warpAffine(cv::Mat(donor.size(), CV_8U, cv::Scalar(255)), valid, m, target.size(), cv::INTER_NEAREST,
                   cv::BORDER_CONSTANT, cv::Scalar(0));

    // The inner face (brows to chin, cheek to cheek), kept clear of the picture's edge.
    cv::Mat mask = cv::Mat::zeros(target.size(), CV_8U);
    cv::ellipse(mask, cv::Point(int(tc.x), int(tc.y + t.height * 0.06)),
                cv::Size(int(t.width * 0.36), int(t.height * 0.46)), targetAngle * 180.0 / CV_PI, 0, 360,
                cv::Scalar(255), cv::FILLED);
    cv::bitwise_and(mask, valid, mask);
    cv::rectangle(mask, cv::Rect(0, 0, mask.cols, mask.rows), cv::Scalar(0), 2);
    if (cv::countNonZero(mask) < 64)
        return std::nullopt;

    warped = matchColour(warped, target, mask);
    const cv::Rect box = cv::boundingRect(mask);
    const cv::Point centre(box.x + box.width / 2, box.y + box.height / 2);
    cv::Mat out;
    cv::seamlessClone(warped, target, mask, centre, out, cv::NORMAL_CLONE);
    return out;
}

} // namespace generate::pipelines
