#include "batch/window/RatingPanel.h"

#include "controls/MLColoredButton.h"
#include "controls/PTBatchWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pictavo::batch {

namespace {
// A grey rounded box with its title in white, as on the batch window.
controls::MLColoredButton* greyButton(const QString& title, QWidget* parent) {
    return controls::makeGreyButton(title, parent, QColor(100, 100, 100));
}
} // namespace

RatingPanel::RatingPanel(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("ratePanel"));
    setWindowTitle(tr("Rate Pictavo"));
    setModal(false);
    QPalette palette = this->palette();
    // One step lighter than the window, as the output settings sheet, so it stands out from the rows.
    palette.setColor(QPalette::Window, controls::PTBatchWindow::backgroundColor().lighter(122));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(300);
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* later = greyButton(tr("Not Now"), this);
    m_rateButton = greyButton(tr("Rate"), this);
    buttons->addWidget(later);
    buttons->addWidget(m_rateButton);
    layout->addLayout(buttons);
    connect(later, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(m_rateButton, &QAbstractButton::clicked, this, &RatingPanel::visitRatingPage);
    setTotal(0);
}

void RatingPanel::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // An outline, for when no window manager frames it.
    QPainter painter(this);
    painter.setPen(QColor(140, 140, 140));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void RatingPanel::setTotal(long long total) {
    m_text->setText(tr("<b>You have put %1 drawings through Pictavo.</b><br><br>"
                       "If it saves you time, would you tell others what you think of it?")
                        .arg(total));
}

} // namespace pictavo::batch
