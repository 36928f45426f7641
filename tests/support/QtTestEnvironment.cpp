// The widget tests need a QApplication; they run headless on the offscreen platform. Shared by every test
// program that shows windows. The programs with viewer documents (PICTAVO_TESTS_HAVE_VIEWER) hand the
// conversion thread's calls to the GUI thread and end the conversions before the application goes, as
// the application does.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#ifdef PICTAVO_TESTS_HAVE_VIEWER
#include "viewer/QtMainThread.h"
#endif

#include <gtest/gtest.h>

#include <memory>

namespace {

// An alert nobody answers would keep its modal loop, and the test, waiting until the test's time limit
// (900 s): one still up after a moment is closed and fails the test that met it. Tests that expect an
// alert answer it well within that moment.
class UnansweredAlerts : public QObject {
  public:
    static constexpr int kAnswerMilliseconds = 3000;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(object)) {
                QPointer<QMessageBox> shown(box);
                QTimer::singleShot(kAnswerMilliseconds, box, [shown] {
                    if (!shown || !shown->isVisible())
                        return;
                    ADD_FAILURE() << "an alert nobody answered: \"" << shown->text().toStdString() << "\" \""
                                  << shown->informativeText().toStdString() << "\"";
                    shown->done(QMessageBox::Cancel);
                });
            }
        return false;
    }
};

class QtApplicationEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        // The same look wherever the tests run.
        QApplication::setStyle("Fusion");
        m_app->installEventFilter(&m_alerts);
#ifdef PICTAVO_TESTS_HAVE_VIEWER
        pictavo::viewer::installQtMainThreadInvoker();
#endif
    }
    void TearDown() override {
#ifdef PICTAVO_TESTS_HAVE_VIEWER
        pictavo::viewer::endConversions(30);
#endif
        m_app->removeEventFilter(&m_alerts);
        m_app.reset();
    }

  private:
    int m_argc = 1;
    char m_name[16] = "pictavo_tests";
    char* m_argv[2] = {m_name, nullptr};
    UnansweredAlerts m_alerts;
    std::unique_ptr<QApplication> m_app;
};

const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
