// The twelve-spoke indeterminate wheel shown while a drawing converts. A cell, not a widget: it owns the
// animation timer and paints into whatever control hosts it (SpinningIndicatorView), which it redraws on
// every step.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <array>

class QPainter;

namespace pictavo::controls {

class WhiteIntermProgIndicator : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSpokeCount = 12;

    struct Spoke {
        QPointF start; // inner end
        QPointF end;   // outer end
        double grey;   // grey level, 0 black to 1 white
    };
    struct Wheel {
        std::array<Spoke, kSpokeCount> spokes;
        double lineWidth; // drawn with round caps
    };

    // +1 when the painter's y axis grows downwards (every QWidget), -1 when it grows upwards. The angles
    // are mirrored with it so that the wheel turns the same way and starts at the top either way.
    static int direction(bool flipped) { return flipped ? 1 : -1; }
    // The phase as a whole number of twelfths, the step the white spoke points at.
    static int phaseStep(double phase);
    // Where the spokes go for a frame, without painting: the first spoke is the white one.
    static Wheel wheel(const QRectF& frame, bool spinning, double phase, bool flipped);

    explicit WhiteIntermProgIndicator(QObject* parent = nullptr);

    double doubleValue() const { return m_doubleValue; }
    // Equal values are ignored; others are clamped to 0..1 (not-a-number is ignored).
    void setDoubleValue(double value);

    double animationDelay() const { return m_animationDelay; }
    // Seconds between steps; takes effect at the next start, a running timer keeps its interval.
    // Values that are not positive and finite are ignored, they would make the timer spin the event loop.
    void setAnimationDelay(double seconds);

    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed);

    bool isSpinning() const { return m_spinning; }
    // Starts or stops the timer; nothing happens when the state does not change.
    void setSpinning(bool spinning);
    // Spinning follows the value's truth when it converts to bool, else the indicator stops.
    void setObjectValue(const QVariant& value);

    QWidget* parentControl() const { return m_parentControl; }
    void setParentControl(QWidget* control) { m_parentControl = control; }

    // One step: a twelfth of a turn, then the parent control repaints.
    void animate();

    // Paints the wheel into frame (the whole bezel-less cell); flipped says which way the painter's y
    // axis grows, true for widget painting.
    void drawWithFrame(QPainter& painter, const QRectF& frame, bool flipped) const;

  private:
    double m_doubleValue = 0.0;
    double m_animationDelay = 1.0 / 12.0;
    bool m_displayedWhenStopped = true;
    bool m_spinning = false;
    QTimer m_timer{this};
    QPointer<QWidget> m_parentControl;
};

} // namespace pictavo::controls
