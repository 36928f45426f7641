// A borderless push button painted as a rounded, outlined box in a chosen colour, its title in a chosen
// text colour from the top edge down (below the contents margins, none unless set); grey while pressed.
#pragma once

#include <QColor>
#include <QPushButton>

namespace pictavo::controls {

class MLColoredButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

  public:
    explicit MLColoredButton(QWidget* parent = nullptr);
    explicit MLColoredButton(const QString& title, QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    // Horizontal alignment of the title; centred unless set.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // The fill and outline: the bounds inset by half a point, corner radius 5.
    static QRectF boxRect(const QRectF& bounds) { return bounds.adjusted(0.5, 0.5, -0.5, -0.5); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void commonInit();

    QColor m_backgroundColor = Qt::transparent;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};

// The grey rounded buttons of the batch window and its panels: a white 13 px title centred in an 84 by 22
// box of the given grey.
MLColoredButton* makeGreyButton(const QString& title, QWidget* parent, const QColor& background);

} // namespace pictavo::controls
