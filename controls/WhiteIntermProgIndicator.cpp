/*
 * Draws a wheel of twelve fading spokes and turns it by a timer. Starting the spin arms the timer;
 * each timeout moves the phase on by a twelfth and asks the host control to repaint, and the
 * painting works the spokes out afresh from that phase. The geometry depends on its arguments
 * alone, so it can be had without a painter.
 */
#include "controls/WhiteIntermProgIndicator.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <numbers>

namespace pictavo::controls {

namespace {

constexpr double kStep = 1.0 / 12.0;
constexpr double kDegree = std::numbers::pi / 180.0;

} // namespace

int WhiteIntermProgIndicator::phaseStep(double phase) {
    // Rounding absorbs the error that repeated additions of 1/12 leave in the phase. A phase just
    // under 1 gives 12, a full turn, which points the same way as 0.
    return static_cast<int>(std::lround(phase / kStep));
}

WhiteIntermProgIndicator::Wheel WhiteIntermProgIndicator::wheel(const QRectF& frame, bool spinning,
                                                                double phase, bool flipped) {
    const int dir = direction(flipped);
    // Sizes are single precision, as the wheel has always been drawn.
    const float size = std::min(static_cast<float>(frame.width()), static_cast<float>(frame.height()));
    // Centred vertically, at the left end of a wide frame.
    const QPointF centre(frame.x() + size * 0.5, frame.y() + frame.height() * 0.5);
    // A frame 32 high and wide gets spokes from 7.36 to 12.16 off the centre, one of 16 from 4.32
    // to 7.68.
    const bool large = size >= 32.0f;
    const double inner = large ? 0.23f * size : 0.27f * size;
    const double outer = large ? 0.38f * size : 0.48f * size;

    // With y growing downwards 270 degrees is the top, and phase 0.25 (step 3) points right. A
    // stopped wheel ignores the phase and stands upright.
    double angle = spinning ? (270.0 + 30.0 * phaseStep(phase)) * kDegree
                            : static_cast<double>(static_cast<float>(3.0 * std::numbers::pi / 2.0));
    angle *= dir;

    Wheel result{};
    result.lineWidth = 0.08f * size;
    for (int k = 0; k < kSpokeCount; ++k) {
        const QPointF unit(std::cos(angle), std::sin(angle));
        Spoke& spoke = result.spokes[static_cast<std::size_t>(k)];
        // White, then 0.5, 0.71 and 0.8 for the rest: without the cap the far spokes would reach
        // white again.
        spoke.grey = k == 0 ? 1.0 : std::min(0.5 * std::sqrt(static_cast<double>(k)), 0.8);
        spoke.start = centre + inner * unit;
        spoke.end = centre + outer * unit;
        // Going back against the turn puts spoke k where the white one stood k steps ago.
        angle -= dir * 30.0 * kDegree;
    }
    return result;
}

WhiteIntermProgIndicator::WhiteIntermProgIndicator(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WhiteIntermProgIndicator::animate);
}

void WhiteIntermProgIndicator::setDoubleValue(double value) {
    if (value == m_doubleValue || std::isnan(value)) {
        return;
    }
    m_doubleValue = std::clamp(value, 0.0, 1.0);
}

void WhiteIntermProgIndicator::setAnimationDelay(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    m_animationDelay = seconds;
}

void WhiteIntermProgIndicator::setDisplayedWhenStopped(bool displayed) {
    m_displayedWhenStopped = displayed;
}

void WhiteIntermProgIndicator::setSpinning(bool spinning) {
    if (spinning == m_spinning) {
        return;
    }
    m_spinning = spinning;
    if (spinning) {
        // QTimer counts whole milliseconds; 1/12 s becomes 83 ms.
        const auto ms = std::max<long long>(1, std::llround(m_animationDelay * 1000.0));
        // At least 1 ms, since a zero interval fires on every pass of the event loop, and at most
        // what an int holds.
        m_timer.setInterval(std::chrono::milliseconds(std::min<long long>(ms, INT_MAX)));
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void WhiteIntermProgIndicator::setObjectValue(const QVariant& value) {
    setSpinning(value.canConvert<bool>() && value.toBool());
}

void WhiteIntermProgIndicator::animate() {
    m_doubleValue = std::fmod(m_doubleValue + kStep, 1.0);
    // The QPointer turns null once the control is destroyed, so the wheel may outlive its host.
    if (m_parentControl) {
        m_parentControl->update();
    }
}

void WhiteIntermProgIndicator::drawWithFrame(QPainter& painter, const QRectF& frame, bool flipped) const {
    if (!m_spinning && !m_displayedWhenStopped) {
        return;
    }
    const Wheel w = wheel(frame, m_spinning, m_doubleValue, flipped);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen;
    pen.setWidthF(w.lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    for (const Spoke& spoke : w.spokes) {
        pen.setColor(QColor::fromRgbF(spoke.grey, spoke.grey, spoke.grey, 1.0));
        painter.setPen(pen);
        painter.drawLine(spoke.start, spoke.end);
    }
    painter.restore();
}

} // namespace pictavo::controls
