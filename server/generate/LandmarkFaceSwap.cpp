// Face swap on facial landmarks: both faces found with the HOG face detector and located with the
// 68-point landmark model; the face photo's face warped triangle by triangle onto the target's face,
// colour matched in Lab and cloned in under a feathered mask. Without the model the face-box swap runs.
#include "ImageOps.h"
#include "Pipelines.h"

#include <QFileInfo>
#include <QtDebug>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>

#include <future>
#include <mutex>

#ifndef LUMORA_LANDMARK_MODEL
#define LUMORA_LANDMARK_MODEL "/usr/share/dlib/shape_predictor_68_face_landmarks.dat"
#endif

namespace generate::pipelines {

namespace {

using Model = std::shared_ptr<const dlib::shape_predictor>;

QString modelPath()
{
    return qEnvironmentVariable("LUMORA_FACE_LANDMARKS", QStringLiteral(LUMORA_LANDMARK_MODEL));
}

// Loaded once, on a worker started at start-up or by the first face swap; nullptr when missing.
std::shared_future<Model> &modelFuture()
{
    static std::once_flag once;
    static std::shared_future<Model> future;
    std::call_once(once, [] {
        future = std::async(std::launch::async, []() -> Model {
                     const QString path = modelPath();
                     QString problem;
                     if (!QFileInfo(path).isReadable()) {
                         problem = QStringLiteral("is missing");
                     } else {
                         try {
                             auto model = std::make_shared<dlib::shape_predictor>();
                             dlib::deserialize(QFile::encodeName(path).toStdString()) >> *model;
                             if (model->num_parts() != 68)
                                 problem = QStringLiteral("does not hold 68 face landmarks");
                             else
                                 return model;
                         } catch (const std::exception &e) {
                             problem = QStringLiteral("could not be read (%1)").arg(QString::fromLocal8Bit(e.what()));
                         }
                     }
                     qWarning("face swap: the face landmark model %s %s (Debian package libdlib-data, or set "
                              "LUMORA_FACE_LANDMARKS); face swap places the face by its detected box instead",
                              qPrintable(path), qPrintable(problem));
                     return nullptr;
                 }).share();
    });
    return future;
}

Model model()
{
    return modelFuture().get();
}

// The detector keeps scratch state: one per thread.
dlib::frontal_face_detector &detector()
{
    thread_local dlib::frontal_face_detector d = dlib::get_frontal_face_detector();
    return d;
}

using Landmarks = std::vector<cv::Point2f>;

// The 68 landmarks of the largest face; empty when there is none.
Landmarks landmarksOf(const cv::Mat &bgr, const dlib::shape_predictor &predictor)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    // Found on a copy of at most 800 pixels (quick, and faces in a portrait are large), located at full size.
    const double scale = std::min(1.0, 800.0 / std::max(gray.cols, gray.rows));
    cv::Mat small;
    if (scale < 1.0)
        cv::resize(gray, small, cv::Size(), scale, scale, cv::INTER_AREA);
    else
        small = gray;
    std::vector<dlib::rectangle> faces = detector()(dlib::cv_image<unsigned char>(small));
    double found = scale;
    if (faces.empty() && scale == 1.0 && std::max(gray.cols, gray.rows) < 400) {
        // Small pictures: faces below the detector's 80-pixel window are found at twice the size.
        cv::resize(gray, small, cv::Size(), 2.0, 2.0, cv::INTER_LINEAR);
        faces = detector()(dlib::cv_image<unsigned char>(small));
        found = 2.0;
    }
    if (faces.empty())
        return {};
    const double back = 1.0 / found;
    auto full = [&](const dlib::rectangle &f) {
        return cv::Rect(int(f.left() * back), int(f.top() * back), int(f.width() * back), int(f.height() * back));
    };
    // The largest face; when there are several, one the face-box detector agrees with first, since a
    // round badge or a pattern can pass for a face to one detector but seldom to both.
    std::vector<cv::Rect> agreed;
    if (faces.size() > 1)
        agreed = detectFaces(bgr);
    auto confirmed = [&](const cv::Rect &r) {
        for (const auto &a : agreed)
            if ((r & a).area() > 0.3 * std::min(r.area(), a.area()))
                return true;
        return false;
    };
    cv::Rect chosen;
    bool chosenConfirmed = false;
    for (const auto &f : faces) {
        const cv::Rect r = full(f);
        const bool ok = confirmed(r);
        if (chosen.empty() || (ok && !chosenConfirmed) || (ok == chosenConfirmed && r.area() > chosen.area())) {
            chosen = r;
            chosenConfirmed = ok;
        }
    }
    const dlib::rectangle box(chosen.x, chosen.y, chosen.x + chosen.width - 1, chosen.y + chosen.height - 1);
    const dlib::full_object_detection shape = predictor(dlib::cv_image<unsigned char>(gray), box);
    Landmarks points;
    for (unsigned long i = 0; i < shape.num_parts(); ++i)
        points.emplace_back(float(shape.part(i).x()), float(shape.part(i).y()));
    return points;
}

// Delaunay triangles over the points, as index triples.
std::vector<cv::Vec3i> triangulate(const Landmarks &points, cv::Size size)
{
    cv::Rect2f bounds(-1.f, -1.f, float(size.width) + 2.f, float(size.height) + 2.f);
    cv::Subdiv2D subdiv{cv::Rect(bounds)};
    std::vector<cv::Point2f> inside;
    for (const auto &p : points)
        inside.emplace_back(std::clamp(p.x, 0.f, float(size.width - 1)), std::clamp(p.y, 0.f, float(size.height - 1)));
    subdiv.insert(inside);
    std::vector<cv::Vec6f> list;
    subdiv.getTriangleList(list);
    std::vector<cv::Vec3i> triangles;
    auto indexOf = [&](float x, float y) {
        for (size_t i = 0; i < inside.size(); ++i)
            if (std::abs(inside[i].x - x) < 0.5f && std::abs(inside[i].y - y) < 0.5f)
                return int(i);
        return -1;
    };
    for (const auto &t : list) {
        const cv::Vec3i tri(indexOf(t[0], t[1]), indexOf(t[2], t[3]), indexOf(t[4], t[5]));
        if (tri[0] >= 0 && tri[1] >= 0 && tri[2] >= 0)
            triangles.push_back(tri);
    }
    return triangles;
}

// One triangle of `src` warped into `dst` where it covers `to`.
void warpTriangle(const cv::Mat &src, cv::Mat &dst, const cv::Point2f from[3], const cv::Point2f to[3])
{
    const cv::Rect fr = cv::boundingRect(std::vector<cv::Point2f>(from, from + 3)) & cv::Rect(0, 0, src.cols, src.rows);
    const cv::Rect tr = cv::boundingRect(std::vector<cv::Point2f>(to, to + 3)) & cv::Rect(0, 0, dst.cols, dst.rows);
    if (fr.empty() || tr.empty())
        return;
    cv::Point2f f[3], t[3];
    cv::Point ti[3];
    for (int i = 0; i < 3; ++i) {
        f[i] = from[i] - cv::Point2f(fr.tl());
        t[i] = to[i] - cv::Point2f(tr.tl());
        ti[i] = cv::Point(cvRound(t[i].x), cvRound(t[i].y));
    }
    cv::Mat patch;
    cv::warpAffine(src(fr), patch, cv::getAffineTransform(f, t), tr.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT_101);
    cv::Mat mask = cv::Mat::zeros(tr.size(), CV_8U);
    cv::fillConvexPoly(mask, ti, 3, cv::Scalar(255), cv::LINE_AA);
    patch.copyTo(dst(tr), mask);
}

// Lab mean and spread of the masked source moved to those of the reference under the same mask.
cv::Mat matchLab(const cv::Mat &source, const cv::Mat &reference, const cv::Mat &mask)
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

std::vector<cv::Point2f> similarityFit(const std::vector<cv::Point2f> &from, const std::vector<cv::Point2f> &to)
{
    // Least squares over scale, rotation and shift (closed form).
    cv::Point2f mf(0, 0), mt(0, 0);
    for (size_t i = 0; i < from.size(); ++i) {
        mf += from[i];
        mt += to[i];
    }
    mf *= 1.f / float(std::max<size_t>(1, from.size()));
    mt *= 1.f / float(std::max<size_t>(1, to.size()));
    double a = 0, b = 0, n = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        const cv::Point2f p = from[i] - mf, q = to[i] - mt;
        a += p.x * q.x + p.y * q.y;
        b += p.x * q.y - p.y * q.x;
        n += p.x * p.x + p.y * p.y;
    }
    if (n <= 0)
        return to;
    a /= n;
    b /= n;
    std::vector<cv::Point2f> out;
    for (const auto &f : from) {
        const cv::Point2f p = f - mf;
        out.emplace_back(float(a * p.x - b * p.y) + mt.x, float(b * p.x + a * p.y) + mt.y);
    }
    return out;
}

void prepareFaceLandmarks()
{
    modelFuture();
}

bool landmarkFaceSwapAvailable()
{
    return model() != nullptr;
}

std::vector<cv::Point2f> faceLandmarks(const cv::Mat &image)
{
    const Model m = model();
    return m ? landmarksOf(image, *m) : std::vector<cv::Point2f>{};
}

std::optional<cv::Mat> swapFace(const cv::Mat &targetIn, const cv::Mat &faceIn)
{
    const Model m = model();
    if (!m)
        return swapFaceByBox(targetIn, faceIn);
    const cv::Mat target = fitLongSide(targetIn, kMaxOutputSide);
    const cv::Mat donor = fitLongSide(faceIn, kMaxOutputSide);
    const Landmarks t = landmarksOf(target, *m);
    if (t.empty())
        return std::nullopt;
    const Landmarks s = landmarksOf(donor, *m);
    if (s.empty())
        return std::nullopt;

    // Where the donor's features go: its brows, eyes, nose and mouth keep their own shape, scaled,
    // turned and moved onto the target's by a similarity fit; the jaw line stays the target's so the
    // face fits the head it is put on.
    const std::vector<cv::Point2f> innerS(s.begin() + 17, s.end()), innerT(t.begin() + 17, t.end());
    Landmarks dest = t;
    const auto moved = similarityFit(innerS, innerT);
    std::copy(moved.begin(), moved.end(), dest.begin() + 17);

    cv::Mat warped = target.clone();
    for (const cv::Vec3i &tri : triangulate(dest, target.size())) {
        const cv::Point2f from[3] = {s[size_t(tri[0])], s[size_t(tri[1])], s[size_t(tri[2])]};
        const cv::Point2f to[3] = {dest[size_t(tri[0])], dest[size_t(tri[1])], dest[size_t(tri[2])]};
        warpTriangle(donor, warped, from, to);
    }

    // The face's hull, drawn a little inside so no background from the donor comes along.
    std::vector<cv::Point> hull;
    {
        std::vector<cv::Point> points;
        for (const auto &p : dest)
            points.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::convexHull(points, hull);
    }
    cv::Mat mask = cv::Mat::zeros(target.size(), CV_8U);
    cv::fillConvexPoly(mask, hull, cv::Scalar(255), cv::LINE_AA);
    const double eyes = cv::norm((dest[36] + dest[39]) * 0.5f - (dest[42] + dest[45]) * 0.5f);
    const int inset = std::max(1, int(eyes * 0.06));
    cv::erode(mask, mask, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * inset + 1, 2 * inset + 1)));
    cv::rectangle(mask, cv::Rect(0, 0, mask.cols, mask.rows), cv::Scalar(0), 2);
    if (cv::countNonZero(mask) < 64)
        return std::nullopt;

    {
        const cv::Rect face = cv::boundingRect(mask);
        cv::Mat region = warped(face);
        matchLab(region, target(face), mask(face)).copyTo(region);
    }
    const cv::Rect box = cv::boundingRect(mask);
    const cv::Point centre(box.x + box.width / 2, box.y + box.height / 2);
    cv::Mat cloned;
    cv::seamlessClone(warped, target, mask, centre, cloned, cv::NORMAL_CLONE);

    // Feathered edge: the clone fades into the target over a band just inside the hull.
    const double sigma = std::max(1.0, eyes * 0.06);
    const int band = int(2 * sigma);
    cv::Mat blend;
    cv::erode(mask, blend, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * band + 1, 2 * band + 1)));
    blend.convertTo(blend, CV_32F, 1.0 / 255);
    cv::GaussianBlur(blend, blend, cv::Size(0, 0), sigma);
    cv::Mat out = target.clone();
    const cv::Rect area = box & cv::Rect(0, 0, out.cols, out.rows);
    for (int y = area.y; y < area.y + area.height; ++y) {
        auto *o = out.ptr<cv::Vec3b>(y);
        const auto *c = cloned.ptr<cv::Vec3b>(y);
        const float *a = blend.ptr<float>(y);
        for (int x = area.x; x < area.x + area.width; ++x)
            for (int k = 0; k < 3; ++k)
                o[x][k] = cv::saturate_cast<uchar>(o[x][k] + (float(c[x][k]) - o[x][k]) * a[x]);
    }
    return out;
}

} // namespace generate::pipelines
