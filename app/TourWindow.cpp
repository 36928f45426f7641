/*
 * Builds the tour as one dark window holding a column of text steps and a Close button, and places
 * such a window in the middle of a screen. The two are separate calls: create() leaves the window
 * hidden and where it is, so the caller decides when to centre and show it.
 */
#include "app/TourWindow.h"

#include "controls/PTBatchWindow.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pictavo::app {

QWidget* TourWindow::create() {
    // Made without a parent, so nothing deletes it on its own; the labels, layout and buttons
    // below go with it.
    auto* window = new controls::PTBatchWindow;
    window->setTitle(QObject::tr("Pictavo Tour"));
    // Closing the tour must not count as closing the program's last window.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(24, controls::PTBatchWindow::kContentTop + 16, 24, 16);
    layout->setSpacing(14);
    const QString steps[] = {
        QObject::tr("<b>1. View a drawing.</b> Choose File ▸ Open… or double-click a .cdr file: the "
                    "drawing opens in its own window. Zoom with the slider or Ctrl+ and Ctrl−, drag to pan."),
        QObject::tr("<b>2. Export it.</b> File ▸ Save as SVG…, Save as PDF… or Export as PNG… write the "
                    "drawing you are viewing."),
        QObject::tr("<b>3. Convert many at once.</b> Drop drawings on the batch converter window: they are "
                    "converted one after another into the output folder, in the format Edit ▸ "
                    "Preferences… sets."),
    };
    for (const QString& text : steps) {
        auto* label = new QLabel(text, window);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: white;"));
        layout->addWidget(label);
    }
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    // The standard Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QWidget::close);
    layout->addWidget(buttons);
    window->resize(440, 300);
    return window;
}

void TourWindow::center(QWidget* window) {
    // The window's own screen comes first, the primary one only when it has none; with neither,
    // the window stays put.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace pictavo::app
