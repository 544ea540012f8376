/*
 * Keeps the current run's control in a thread-local pointer, so checkpoints reach it without its
 * being passed through the pipelines. A ScopedRunControl installs it and puts the previous one
 * back on leaving. A checkpoint looks for a cancel first, then maps the stage's fraction to
 * whole-run progress and reports it only if it has grown.
 */
#include "RunControl.h"

#include <algorithm>

namespace generate {

namespace {

thread_local RunControl *t_control = nullptr;
thread_local double t_reported = -1.0;

// Each stage's share of the whole run: reading and checking the pictures, choosing and composing,
// the picture work itself, encoding.
struct Span {
    double from, to;
};
Span span(Stage stage)
{
    switch (stage) {
    case Stage::Reading: return {0.0, 0.15};
    case Stage::Composing: return {0.15, 0.25};
    case Stage::Painting: return {0.25, 0.9};
    case Stage::Finishing: return {0.9, 1.0};
    }
    return {0.0, 1.0};
}

} // namespace

ScopedRunControl::ScopedRunControl(RunControl *control) : m_previous(t_control)
{
    t_control = control;
    t_reported = -1.0;
}

ScopedRunControl::~ScopedRunControl()
{
    t_control = m_previous;
}

void checkpoint(Stage stage, double fraction)
{
    if (!t_control)
        return;
    if (t_control->isCancelled())
        throw Cancelled{};
    const Span s = span(stage);
    // Painting at 0.5 gives 0.25 + 0.65 * 0.5 = 0.575; fractions outside 0 to 1 are clamped into
    // the stage's share.
    const double progress = s.from + (s.to - s.from) * std::clamp(fraction, 0.0, 1.0);
    if (progress > t_reported && t_control->onProgress) {
        t_reported = progress;
        t_control->onProgress(stage, progress);
    }
}

void checkpoint()
{
    if (t_control && t_control->isCancelled())
        throw Cancelled{};
}

} // namespace generate
