/*
 * Builds the warning strip and keeps its preview button in step with the window. A click goes
 * through toggled to setShowingPreview for the new words, then out as previewToggled; the window
 * can call setShowingPreview itself when the view changes by other means. Closing hides the strip
 * and emits dismissed(), and leaves the preview state as it is.
 */
#include "viewer/IncompleteDrawingBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace pictavo::viewer {

IncompleteDrawingBar::IncompleteDrawingBar(QWidget* parent)
    : QFrame(parent), m_message(new QLabel(tr("Parts of this drawing could not be read."), this)),
      m_previewButton(new QPushButton(this)) {
    auto* close = new QToolButton(this);
    // The member is a plain QAbstractButton; the local keeps the QToolButton type that
    // setAutoRaise needs.
    m_closeButton = close;
    // The style sheet selects by this name, so that background and border go to the bar and not to
    // its children.
    setObjectName("IncompleteDrawingBar");
    // The pale yellow of a warning that asks for no answer, ruled off from the drawing below it.
    setStyleSheet("#IncompleteDrawingBar { background: #fdf3c8; border-bottom: 1px solid #d9c57a; }"
                  "#IncompleteDrawingBar QLabel { color: #3b3215; }");
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    m_message->setTextFormat(Qt::PlainText);
    m_previewButton->setCheckable(true);
    // Gives the button its first words; it has none until now.
    setShowingPreview(false);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    close->setAutoRaise(true);
    m_closeButton->setToolTip(tr("Close this message"));
    m_closeButton->setAccessibleName(tr("Close"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(m_message, 1);
    row->addWidget(m_previewButton);
    row->addWidget(m_closeButton);

    connect(m_previewButton, &QAbstractButton::toggled, this, [this](bool showing) {
        setShowingPreview(showing);
        emit previewToggled(showing);
    });
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        hide();
        emit dismissed();
    });
}

void IncompleteDrawingBar::setDetails(const QString& details) {
    m_message->setToolTip(details);
}

void IncompleteDrawingBar::setShowingPreview(bool showing) {
    // Without the blocker, a call from the window would fire toggled and come back to it as
    // previewToggled, as if the user had clicked.
    const QSignalBlocker quiet(m_previewButton);
    m_previewButton->setChecked(showing);
    m_previewButton->setText(showing ? tr("&Back to the converted drawing")
                                     : tr("&Show the drawing's own preview"));
}

} // namespace pictavo::viewer
