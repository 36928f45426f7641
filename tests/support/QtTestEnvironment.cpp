// The widget tests need a QApplication; they run headless on the offscreen platform. Shared by every test
// program that shows windows. The programs with viewer documents (PICTAVO_TESTS_HAVE_VIEWER) hand the
// conversion thread's calls to the GUI thread and end the conversions before the application goes, as
// the application does.
#include <QApplication>

#ifdef PICTAVO_TESTS_HAVE_VIEWER
#include "QtMainThread.h"
#endif

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtApplicationEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        // The same look wherever the tests run.
        QApplication::setStyle("Fusion");
#ifdef PICTAVO_TESTS_HAVE_VIEWER
        pictavo::viewer::installQtMainThreadInvoker();
#endif
    }
    void TearDown() override {
#ifdef PICTAVO_TESTS_HAVE_VIEWER
        pictavo::viewer::endConversions(30);
#endif
        m_app.reset();
    }

  private:
    int m_argc = 1;
    char m_name[16] = "pictavo_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
