// A self-painting push button that switches its fill while the pointer is over it and, when asked to,
// while it is checked. MLHoverButton paints a fixed 80 x 30 rounded box with its title; the rest of the
// family (MLHelpButton, MLBrowseButton) reuse its state and colours and paint their own shape through
// drawShape().
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QRectF>

namespace pictavo::controls {

// Which look a button of the family shows.
struct MLHoverLook {
    bool hovered = false; // the pointer is over the button and it is not pressed
    bool on = false;      // the hovered fill is used

    friend bool operator==(const MLHoverLook&, const MLHoverLook&) = default;
};

class MLHoverButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool drawsOn READ drawsOn WRITE setDrawsOn)
    Q_PROPERTY(bool hoovered READ hoovered WRITE setHoovered)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor hoveredBackgroundColor READ hoveredBackgroundColor WRITE setHoveredBackgroundColor)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QColor hoveredForegroundColor READ hoveredForegroundColor WRITE setHoveredForegroundColor)
    Q_PROPERTY(double circleBorder READ circleBorder WRITE setCircleBorder)
    Q_PROPERTY(QImage image READ image WRITE setImage)

  public:
    explicit MLHoverButton(QWidget* parent = nullptr);
    explicit MLHoverButton(const QString& title, QWidget* parent = nullptr);

    // Pressing the button while the pointer is over it shows the normal look; a checked button shows
    // the hovered fill only when drawsOn is set.
    static MLHoverLook selectLook(bool hoovered, bool pressed, bool drawsOn, bool checked);
    MLHoverLook look() const { return selectLook(m_hoovered, isDown(), m_drawsOn, isChecked()); }
    QColor fillColor() const { return look().on ? m_hoveredBackgroundColor : m_backgroundColor; }

    // The largest square of the bounds, centred along the longer side, and the text area to its right.
    static QRectF iconSquare(const QRectF& bounds);
    static QRectF textRect(const QRectF& bounds);

    // The image with its opaque pixels painted in the colour (source-atop over the whole image); a null
    // image stays null.
    static QImage tinted(const QImage& image, const QColor& color);

    // The checked state counts only when drawsOn is set; setCheckable(true) lets a click toggle it.
    bool drawsOn() const { return m_drawsOn; }
    void setDrawsOn(bool drawsOn);
    // Follows the pointer; set from code only to force a look.
    bool hoovered() const { return m_hoovered; }
    void setHoovered(bool hoovered);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor hoveredBackgroundColor() const { return m_hoveredBackgroundColor; }
    void setHoveredBackgroundColor(const QColor& color);
    // Kept for the windows that set it; the family's painting uses fixed title and mark colours.
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor& color);
    // Also the tint of tintedImage().
    QColor hoveredForegroundColor() const { return m_hoveredForegroundColor; }
    void setHoveredForegroundColor(const QColor& color);
    // Border width of the image area; stored for the windows, not painted.
    double circleBorder() const { return m_circleBorder; }
    void setCircleBorder(double width) { m_circleBorder = width; }

    // The button's image is never painted, but a button with an image shows only its shape.
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QImage tintedImage() const { return m_tintedImage; }

    QSize sizeHint() const override;

  protected:
    struct Defaults {
        QColor background;
        QColor foreground;
        QSize shapeSize; // the fixed size the shape is painted at, whatever the bounds
    };
    MLHoverButton(const Defaults& defaults, const QString& title, QWidget* parent);

    // Paints the shape in the fill colour and what goes on it; the painter is antialiased.
    virtual void drawShape(QPainter& painter, const QColor& fill);
    // The title in the fixed text attributes, left-aligned in textRect() and centred vertically.
    void drawTitle(QPainter& painter) const;
    static QFont titleFont();

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void commonInit(const Defaults& defaults);

    bool m_drawsOn = false;
    bool m_hoovered = false;
    QColor m_backgroundColor;
    QColor m_hoveredBackgroundColor;
    QColor m_foregroundColor;
    QColor m_hoveredForegroundColor;
    double m_circleBorder = 0.0;
    QImage m_image;
    QImage m_tintedImage;
    QSize m_shapeSize;
};

} // namespace pictavo::controls
