/*
 * Keeps the hover state, colours and image of the button family and paints from them. Enter and
 * leave events set the hover flag and ask for a repaint; paintEvent then derives the fill from the
 * current look and hands it to the virtual drawShape, which subclasses replace. Every constructor
 * ends in commonInit, so the colours and shape size are set before the first paint.
 */
#include "controls/MLHoverButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace pictavo::controls {

MLHoverButton::MLHoverButton(QWidget* parent) : MLHoverButton(QString(), parent) {}

MLHoverButton::MLHoverButton(const QString& title, QWidget* parent)
    : MLHoverButton(Defaults{QColor::fromRgbF(0.16, 0.165, 0.19), Qt::white, QSize(80, 30)}, title, parent) {}

MLHoverButton::MLHoverButton(const Defaults& defaults, const QString& title, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    commonInit(defaults);
}

// The highlight colour is read once here, so a later palette change does not reach an existing
// button; setHoveredBackgroundColor does.
void MLHoverButton::commonInit(const Defaults& defaults) {
    m_hoovered = false;
    m_hoveredForegroundColor = Qt::white;
    // The desktop's selection colour, as selected text shows it.
    m_hoveredBackgroundColor = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    m_backgroundColor = defaults.background;
    m_foregroundColor = defaults.foreground;
    m_drawsOn = false;
    m_shapeSize = defaults.shapeSize;
}

MLHoverLook MLHoverButton::selectLook(bool hoovered, bool pressed, bool drawsOn, bool checked) {
    MLHoverLook look;
    look.hovered = hoovered && !pressed;
    // A checked button with drawsOn keeps the hovered fill even while pressed: with all four
    // arguments true, hovered is false but on is true.
    look.on = look.hovered || (drawsOn && checked);
    return look;
}

// Bounds of 80 by 30 at the origin give a side of 30 and a left edge at (80 - 30) * 0.5 = 25.
// Equal sides take neither branch, as the square already fills the bounds.
QRectF MLHoverButton::iconSquare(const QRectF& bounds) {
    const double side = std::min(bounds.width(), bounds.height());
    QRectF square(bounds.x(), bounds.y(), side, side);
    if (bounds.width() > bounds.height()) {
        square.moveLeft(bounds.x() + (bounds.width() - bounds.height()) * 0.5);
    } else if (bounds.height() > bounds.width()) {
        square.moveTop(bounds.y() + (bounds.height() - bounds.width()) * 0.5);
    }
    return square;
}

QRectF MLHoverButton::textRect(const QRectF& bounds) {
    // Only the left edge moves, by the shorter side plus a gap of 4: 80 by 30 shifts by 34 and
    // leaves 46 for the text.
    const double shift = std::min(bounds.width(), bounds.height()) + 4.0;
    return bounds.adjusted(shift, 0.0, 0.0, 0.0);
}

QImage MLHoverButton::tinted(const QImage& image, const QColor& color) {
    if (image.isNull()) {
        return {};
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // Source-atop keeps the alpha already in the image, so clear pixels stay clear and soft edges
    // stay soft; the conversion above makes sure there is an alpha channel.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(result.rect(), color);
    return result;
}

void MLHoverButton::setDrawsOn(bool drawsOn) {
    m_drawsOn = drawsOn;
    update();
}

void MLHoverButton::setHoovered(bool hoovered) {
    m_hoovered = hoovered;
    update();
}

void MLHoverButton::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void MLHoverButton::setHoveredBackgroundColor(const QColor& color) {
    m_hoveredBackgroundColor = color;
    update();
}

void MLHoverButton::setForegroundColor(const QColor& color) {
    m_foregroundColor = color;
    update();
}

void MLHoverButton::setHoveredForegroundColor(const QColor& color) {
    m_hoveredForegroundColor = color;
    // The tinted copy is made ahead of time, not on request, so a new tint has to rebuild it.
    if (!m_image.isNull()) {
        m_tintedImage = tinted(m_image, color);
    }
    update();
}

void MLHoverButton::setImage(const QImage& image) {
    m_image = image;
    // A null image clears the tinted copy too, and drawShape goes back to showing the title.
    m_tintedImage = tinted(image, m_hoveredForegroundColor);
    update();
}

QSize MLHoverButton::sizeHint() const {
    return m_shapeSize;
}

QFont MLHoverButton::titleFont() {
    QFont font = QApplication::font();
    // Sized in pixels like the shape, so the application font's point size does not change the
    // title's height.
    font.setPixelSize(13);
    font.setWeight(QFont::Thin);
    return font;
}

void MLHoverButton::drawShape(QPainter& painter, const QColor& fill) {
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), m_shapeSize), 4.0, 4.0);
    painter.fillPath(box, fill);
    if (m_image.isNull()) {
        drawTitle(painter);
    }
}

void MLHoverButton::drawTitle(QPainter& painter) const {
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const QRectF area = textRect(QRectF(rect()));
    const double height = metrics.size(Qt::TextSingleLine, text()).height();
    // One point above true centre, which sits the thin face optically in the middle.
    const QRectF line(area.x(), area.y() + (area.height() - height) * 0.5 - 1.0, area.width(), height);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The whole raw title on one line: no mnemonic or other markup is taken out of it, and a title
    // wider than the text area runs on rather than being cut at its edge.
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text());
}

void MLHoverButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The look is worked out afresh on each paint, so the pressed and checked states need no
    // copies here.
    drawShape(painter, fillColor());
}

void MLHoverButton::enterEvent(QEnterEvent* event) {
    setHoovered(true);
    QAbstractButton::enterEvent(event);
}

void MLHoverButton::leaveEvent(QEvent* event) {
    setHoovered(false);
    QAbstractButton::leaveEvent(event);
}

} // namespace pictavo::controls
