#include "controls/MLColoredButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace pictavo::controls {

namespace {

// The classic grey and light grey: half and two thirds white.
const QColor kPressedFill = QColor::fromRgbF(0.5, 0.5, 0.5);
const QColor kOutline = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
// A single-precision 0.3, kept so the hairline matches the button's original look.
constexpr double kOutlineWidth = static_cast<double>(0.3f);

} // namespace

MLColoredButton::MLColoredButton(QWidget* parent) : QPushButton(parent) {
    commonInit();
}

MLColoredButton::MLColoredButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    commonInit();
}

void MLColoredButton::commonInit() {
    setFlat(true);
}

void MLColoredButton::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void MLColoredButton::setTextColor(const QColor& color) {
    m_textColor = color;
    update();
}

void MLColoredButton::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void MLColoredButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = boxRect(QRectF(rect()));
    QPainterPath path;
    path.addRoundedRect(box, 5.0, 5.0);
    painter.fillPath(path, isDown() ? kPressedFill : m_backgroundColor);

    // The title hangs from the top edge of the box, not centred vertically; a top margin lowers it.
    painter.setFont(font());
    painter.setPen(m_textColor);
    const int flags = static_cast<int>(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      Qt::TextWordWrap | Qt::TextHideMnemonic;
    painter.drawText(box.marginsRemoved(QMarginsF(contentsMargins())), flags, text());

    QPen outline(kOutline);
    outline.setWidthF(kOutlineWidth);
    painter.strokePath(path, outline);
}

MLColoredButton* makeGreyButton(const QString& title, QWidget* parent, const QColor& background) {
    auto* button = new MLColoredButton(title, parent);
    button->setBackgroundColor(background);
    button->setTextColor(Qt::white);
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    button->setFixedSize(84, 22);
    // The title hangs from the top edge: lowered so its line sits in the middle of the box.
    button->setContentsMargins(0, (button->height() - QFontMetrics(font).height()) / 2, 0, 0);
    return button;
}

} // namespace pictavo::controls
