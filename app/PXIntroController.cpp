/*
 * Builds the dark introduction window in three stacked bands: a heading, an HTML page and a row
 * with the closing button. window() does the building once, takes the page from LocalPages and
 * ends with windowDidLoad(), which centres the result; showWindow() and
 * restoreWindowWithIdentifier() both go through it. Restoring hands the window over without
 * showing it, while showWindow() centres it again and brings it forward.
 */
#include "app/PXIntroController.h"

#include "app/LocalPages.h"
#include "controls/InStatusView.h"
#include "controls/InTopView.h"
#include "controls/PTCenterView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pictavo::app {

PXIntroController* PXIntroController::sharedIntroController() {
    // Initialised once even if threads race for it, and never deleted, so no destructor runs at
    // exit after the application object is gone.
    static PXIntroController* const shared = new PXIntroController;
    return shared;
}

QWidget* PXIntroController::window() {
    if (m_window)
        return m_window;
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName("IntroWindow");
    m_window->setWindowTitle(QObject::tr("Introduction"));
    m_window->setFixedSize(560, 420);
    // Dark throughout, whatever the desktop's theme.
    QPalette dark = m_window->palette();
    dark.setColor(QPalette::Window, QColor::fromRgbF(0.12, 0.12, 0.12));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor::fromRgbF(0.12, 0.12, 0.12));
    // Text and Link reach the page by palette inheritance, as the browser ends up inside this
    // window; without them a light theme could leave dark text on the dark ground.
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Link, QColor(110, 180, 255));
    m_window->setPalette(dark);

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new controls::InTopView;
    top->setFixedHeight(96);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(28, 18, 28, 14);
    auto* heading = new QLabel(QObject::tr("Welcome to Pictavo"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(26);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* subheading = new QLabel(QObject::tr("View and convert CorelDRAW drawings"));
    QFont subFont = subheading->font();
    subFont.setPixelSize(14);
    subheading->setFont(subFont);
    for (QLabel* label : {heading, subheading}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        topLayout->addWidget(label);
    }
    layout->addWidget(top);

    auto* center = new controls::PTCenterView;
    auto* centerLayout = new QVBoxLayout(center);
    centerLayout->setContentsMargins(20, 12, 20, 8);
    auto* page = new QTextBrowser;
    page->setFrameShape(QFrame::NoFrame);
    page->setOpenExternalLinks(true);
    // With the viewport's fill off and a transparent style, the PTCenterView behind the page shows
    // through.
    page->viewport()->setAutoFillBackground(false);
    page->setStyleSheet("QTextBrowser { background: transparent; }");
    const QString html = LocalPages::html(QStringLiteral("intro.html"));
    page->setHtml(html.isEmpty() ? QObject::tr("<p>Open a drawing with File, Open, or drop drawings on the "
                                               "batch converter window.</p>")
                                 : html);
    centerLayout->addWidget(page);
    // The stretch gives the page band what the fixed bands leave: 420 - 96 - 52 = 272 pixels of
    // height.
    layout->addWidget(center, 1);

    auto* bottom = new controls::InStatusView;
    bottom->setFixedHeight(52);
    auto* bottomLayout = new QHBoxLayout(bottom);
    // Margins of 11 above and below leave 52 - 22 = 30 pixels, the button's height.
    bottomLayout->setContentsMargins(20, 11, 20, 11);
    bottomLayout->addStretch(1);
    auto* start = new QPushButton(QObject::tr("Get Started"));
    start->setFixedSize(110, 30);
    QObject::connect(start, &QAbstractButton::clicked, m_window, &QWidget::close);
    bottomLayout->addWidget(start);
    layout->addWidget(bottom);

    windowDidLoad();
    return m_window;
}

void PXIntroController::windowDidLoad() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}

void PXIntroController::showWindow() {
    QWidget* w = window();
    // window() comes first, since windowDidLoad() uses m_window unchecked; centring on each show
    // also brings back a window the user has moved.
    windowDidLoad();
    w->show();
    w->raise();
    w->activateWindow();
}

void PXIntroController::restoreWindowWithIdentifier(const QString& identifier,
                                                    const WindowRestoration::Completion& completion) {
    // The completion runs in both cases: an identifier that does not match gets a null window and
    // builds nothing.
    completion(WindowRestoration::restores(identifier) ? sharedIntroController()->window() : nullptr,
               QString());
}

} // namespace pictavo::app
