#pragma once
#include "Provider.h"

namespace generate {

// Offline provider: the OpenCV pipelines. Answers JPEG.
class LocalProvider final : public Provider {
public:
    ProviderResult run(const Job &job) override;
    // Every job kind, and no generative model.
    Capabilities capabilities() const override;
};

// JPEG at quality 92; empty on failure.
QByteArray encodeJpeg(const cv::Mat &image);

} // namespace generate
