/*
 * Shows a small dark window while a document opens, with its name, an optional picture and a
 * Cancel button. It loads nothing and does not close itself on Cancel: the button and Escape only
 * emit cancelRequested, and the owner acts on it. Name and picture can change the panel's size, so
 * centerOnScreen belongs after them; a picture that comes later keeps the panel's centre in place.
 * If asked to, the panel also hides while the application is inactive.
 */
#include "viewer/LoadingPanel.h"

#include "controls/ApplicationMenuBar.h"
#include "controls/SpinningIndicatorView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace pictavo::viewer {

namespace {
// The wheel's spokes are white and grey: the panel is dark so that they show.
const QColor kPanelColor(0x33, 0x33, 0x36, 0xf2);
} // namespace

LoadingPanel::LoadingPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_preview(new QLabel(this)), m_loadingControl(new controls::SpinningIndicatorView(this)),
      m_loadingDocumentName(new QLabel(this)), m_cancelButton(new QPushButton(tr("Cancel"), this)) {
    // Lets the corners outside the rounded shape show what is behind; paintEvent draws the whole
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Opening"));
    m_loadingControl->setFixedSize(36, 36);

    auto* opening = new QLabel(tr("Opening…"), this);
    QFont small = opening->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    opening->setFont(small);
    opening->setStyleSheet("color: #c8c8c8;");
    m_loadingDocumentName->setStyleSheet("color: white; font-weight: bold;");
    // A file name that looks like markup is shown as it is written.
    m_loadingDocumentName->setTextFormat(Qt::PlainText);
    // Also the limit to which setDocumentName shortens the name.
    m_loadingDocumentName->setMaximumWidth(420);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(opening);
    texts->addWidget(m_loadingDocumentName);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(m_loadingControl, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_cancelButton, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 22, 14);
    column->setSpacing(12);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    column->addLayout(row);
    // Hidden, it takes no room in the layout until setPreview has a picture.
    m_preview->hide();
    setMinimumWidth(280);

    // Light on the dark panel, as its texts are; the desktop's own button would be a bright patch.
    m_cancelButton->setStyleSheet(
        "QPushButton { color: white; background: rgba(255, 255, 255, 0.12); border: 1px solid "
        "rgba(255, 255, 255, 0.28); border-radius: 5px; padding: 4px 14px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 0.22); }"
        "QPushButton:pressed { background: rgba(255, 255, 255, 0.32); }");
    m_cancelButton->setCursor(Qt::ArrowCursor);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &LoadingPanel::cancelRequested);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &LoadingPanel::applicationStateChanged);
}

void LoadingPanel::setDocumentName(const QString& name) {
    // Measured in the bold font its style sheet gives it.
    m_loadingDocumentName->ensurePolished();
    const QFontMetrics metrics(m_loadingDocumentName->font());
    // Cutting in the middle keeps both the start of the name and its extension; the tip has it
    // whole.
    m_loadingDocumentName->setText(
        metrics.elidedText(name, Qt::ElideMiddle, m_loadingDocumentName->maximumWidth()));
    m_loadingDocumentName->setToolTip(name);
}

void LoadingPanel::setPreview(const QImage& picture) {
    // A null picture changes nothing, so a preview already shown stays.
    if (picture.isNull())
        return;
    // A small picture (a RIFF drawing's is about 100 pixels) is at most doubled: more would only blur it.
    const int side = std::min(kPreviewSide, 2 * std::max(picture.width(), picture.height()));
    // A picture of 100 by 60 gets a side of 200, if kPreviewSide allows it, and is fitted to 200
    // by 120.
    const QSize fitted = picture.size().scaled(QSize(side, side), Qt::KeepAspectRatio);
    m_preview->setPixmap(QPixmap::fromImage(picture)); // the label scales it smoothly
    m_preview->setScaledContents(true);
    m_preview->setFixedSize(fitted);
    m_preview->show();
    // Taken before adjustSize, which keeps the top left corner and would let the panel grow to the
    // right and down only.
    const QPoint centre = geometry().center();
    adjustSize();
    if (isVisible()) {
        QRect frame = geometry();
        frame.moveCenter(centre);
        move(frame.topLeft());
    }
}

// Uses the screen under the pointer, or the primary one when the pointer is on none; without a
// screen the panel stays where it is. The size is settled first, as the centring depends on it.
void LoadingPanel::centerOnScreen() {
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void LoadingPanel::setHidesOnDeactivate(bool hides) {
    m_hidesOnDeactivate = hides;
}

// m_hiddenForDeactivation marks a hide done here, so a panel that was not visible when the
// application went inactive is not brought up by its return. States other than active and inactive
// change nothing.
void LoadingPanel::applicationStateChanged(Qt::ApplicationState state) {
    if (!m_hidesOnDeactivate)
        return;
    if (state == Qt::ApplicationActive) {
        if (m_hiddenForDeactivation) {
            m_hiddenForDeactivation = false;
            show();
        }
    } else if (state == Qt::ApplicationInactive && isVisible()) {
        m_hiddenForDeactivation = true;
        hide();
    }
}

void LoadingPanel::keyPressEvent(QKeyEvent* event) {
    // Only the bare key cancels; Escape with a modifier goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit cancelRequested();
        return;
    }
    // The panel has no menu bar, and quitting is still Ctrl+Q while a drawing loads.
    if (event->matches(QKeySequence::Quit)) {
        controls::ApplicationMenuBar::quitApplication();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoadingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanelColor);
    // Half a pixel in on each side keeps the smoothed edge inside the window: 280 by 80 is drawn
    // as 279 by 79.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace pictavo::viewer
