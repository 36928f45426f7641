/*
 * Builds the about window from plain Qt widgets and brings it to the front on request.
 * showWindow() goes through window(), which creates the widgets on the first call and hands back
 * the same ones afterwards, then through windowDidLoad(), which needs m_window set. The version
 * text and the home page link are read while building, so a settings change made later does not
 * reach a window that already exists.
 */
#include "app/AboutWindowController.h"

#include "app/AppIcon.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pictavo::app {

AboutWindowController* AboutWindowController::sharedAboutController() {
    static AboutWindowController* const shared = new AboutWindowController;
    return shared;
}

QWidget* AboutWindowController::window() {
    // Closing merely hides the widget, as it is not set to delete itself on close, so this pointer
    // stays good for the next request.
    if (m_window)
        return m_window;
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName("AboutWindow");
    m_window->setWindowTitle(QObject::tr("About Pictavo"));

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(32, 24, 32, 18);
    layout->setSpacing(8);

    auto* icon = new QLabel;
    icon->setPixmap(QPixmap::fromImage(AppIcon::image(96)));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* name = new QLabel(QStringLiteral("Pictavo"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(22);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto* version = new QLabel(QObject::tr("Version %1").arg(QApplication::applicationVersion()));
    version->setAlignment(Qt::AlignCenter);
    QPalette dim = version->palette();
    dim.setColor(QPalette::WindowText, dim.color(QPalette::PlaceholderText));
    version->setPalette(dim);
    layout->addWidget(version);

    auto* about =
        new QLabel(QObject::tr("A viewer and batch converter for CorelDRAW drawings. Drawings are read "
                               "with libcdr and painted with librsvg."));
    about->setAlignment(Qt::AlignCenter);
    about->setWordWrap(true);
    layout->addSpacing(6);
    layout->addWidget(about);

    settings::UserDefaults& store = settings::UserDefaults::standardUserDefaults();
    store.registerDefaultsFile();
    const QString home = QString::fromStdString(store.stringForKey(settings::kHomePageURL).value_or(""));
    if (!home.isEmpty()) {
        // Both values go in with one arg() call, so a %2F inside the address is not taken for the
        // second placeholder; escaping keeps a quote from ending the href early.
        auto* link = new QLabel(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(home.toHtmlEscaped(), QObject::tr("Web site")));
        link->setAlignment(Qt::AlignCenter);
        link->setOpenExternalLinks(true);
        layout->addWidget(link);
    }

    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so its click arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_window, &QWidget::close);
    layout->addWidget(buttons);

    // The size is fixed before windowDidLoad(), which centres by the current size.
    m_window->setFixedSize(420, 320);
    windowDidLoad();
    return m_window;
}

void AboutWindowController::windowDidLoad() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        // With no frame yet, an available area of 1920 x 1040 at the origin puts the 420 x 320
        // window at (750, 360).
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}

void AboutWindowController::showWindow() {
    QWidget* w = window();
    windowDidLoad();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace pictavo::app
