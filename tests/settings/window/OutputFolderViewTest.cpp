// The output folder dialog: its result codes, modal and as a sheet, and what its controls store.
#include "settings/window/OutputFolderView.h"
#include "controls/MLBrowseButton.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pictavo::settings;

namespace {

QString stored(const UserDefaults& store, std::string_view key) {
    return QString::fromStdString(store.stringForKey(key).value_or("<none>"));
}

// Clicks the button once the modal run has started.
void clickWhenShown(QDialog* window, QAbstractButton* button) {
    QTimer::singleShot(0, window, [window, button] {
        if (window->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
    });
}

// A radio row takes clicks on its mark and title only, so click its mark.
void clickRow(QAbstractButton* row) {
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(6, row->height() / 2));
}

} // namespace

TEST(OutputFolderViewTest, ButtonTitlesAndTagsFollowWhatTheAlertIsGiven) {
    UserDefaults store("");
    auto plain = OutputFolderView::alertWithMessageText("ignored", {}, {}, store);
    EXPECT_EQ(plain->okButton()->text(), "APPLY");
    EXPECT_EQ(plain->okButton()->property("tag").toInt(), 1000);
    EXPECT_TRUE(plain->cancelButton()->isHidden());

    auto titled = OutputFolderView::alertWithMessageText("ignored", "Use", "Not now", store);
    EXPECT_EQ(titled->okButton()->text(), "Use");
    EXPECT_EQ(titled->cancelButton()->text(), "Not now");
    EXPECT_EQ(titled->cancelButton()->property("tag").toInt(), 1001);
    EXPECT_FALSE(titled->cancelButton()->isHidden());
}

TEST(OutputFolderViewTest, RunModalAnswersTheTagOfTheButtonAndClosesTheWindow) {
    UserDefaults store("");
    auto dialog = OutputFolderView::alertWithMessageText({}, {}, "Cancel", store);
    clickWhenShown(dialog->window(), dialog->okButton());
    EXPECT_EQ(dialog->runModal(), 1000);
    EXPECT_FALSE(dialog->window()->isVisible());

    clickWhenShown(dialog->window(), dialog->cancelButton());
    EXPECT_EQ(dialog->runModal(), 1001);
    EXPECT_FALSE(dialog->window()->isVisible());
    EXPECT_FALSE(dialog->isSheet());
}

TEST(OutputFolderViewTest, ASheetTellsItsDelegateAndOutlivesItsCreatorUntilItEnds) {
    UserDefaults store("");
    QWidget parent;
    parent.show();
    int code = 0, calls = 0;
    void* context = nullptr;
    int token = 42;
    std::weak_ptr<OutputFolderView> watch;
    QAbstractButton* cancel = nullptr;
    {
        auto dialog = OutputFolderView::alertWithMessageText({}, {}, "Cancel", store);
        watch = dialog;
        cancel = dialog->cancelButton();
        dialog->beginSheetModalForWindow(
            &parent,
            [&](OutputFolderView&, int returnCode, void* info) {
                code = returnCode;
                context = info;
                ++calls;
            },
            &token);
        EXPECT_TRUE(dialog->isSheet());
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(watch.lock()->window()->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(context, &token);
    QApplication::processEvents();
    EXPECT_TRUE(watch.expired());
}

TEST(OutputFolderViewTest, TryGoesUpOneFolderAtATime) {
    UserDefaults store("");
    store.setString(kOutputFolder, "/a/b");
    store.setInteger(kCopyFilesToFolder, 1);
    auto dialog = OutputFolderView::alertWithMessageText({}, {}, {}, store);
    EXPECT_EQ(dialog->outputFolderTextField()->text(), "/a/b");
    for (const char* expected : {"/a", "/", "/"}) {
        QTest::mouseClick(dialog->tryButton(), Qt::LeftButton);
        EXPECT_EQ(stored(store, kOutputFolder), expected);
        EXPECT_EQ(dialog->outputFolderTextField()->text(), expected);
    }

    UserDefaults empty("");
    auto nothing = OutputFolderView::alertWithMessageText({}, {}, {}, empty);
    nothing->OnTry();
    EXPECT_FALSE(empty.objectForKey(kOutputFolder).has_value());
}

TEST(OutputFolderViewTest, ControlsStoreAtOnceAndTheSwitchGreysWithoutChangingTexts) {
    testsupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "a/b");
    testsupport::writeFile(scratch / "a/b/c.cdr", "x");
    UserDefaults store("");
    store.setInteger(kCopyFilesToFolder, 1);
    store.setInteger(kFormat, 1);
    auto dialog = OutputFolderView::alertWithMessageText({}, {}, "Cancel", store);
    EXPECT_EQ(dialog->formatChoice()->checkedId(), 1);

    EXPECT_TRUE(dialog->useChosenPath(QString::fromStdString((scratch / "a/b/c.cdr").string())));
    const QString folder = QString::fromStdString((scratch / "a/b").string());
    EXPECT_EQ(stored(store, kOutputFolder), folder);
    EXPECT_EQ(dialog->textField()->text(), folder);
    EXPECT_FALSE(dialog->useChosenPath(QString::fromStdString((scratch / "gone").string())));
    EXPECT_EQ(stored(store, kOutputFolder), folder);

    clickRow(dialog->formatChoice()->button(2));
    EXPECT_EQ(store.integerForKey(kFormat), 2);

    QTest::mouseClick(dialog->copyFilesToFolderButton(), Qt::LeftButton);
    EXPECT_EQ(store.integerForKey(kCopyFilesToFolder), 0);
    EXPECT_FALSE(dialog->outputFolderTextField()->isEnabled());
    EXPECT_FALSE(dialog->browseButton()->isEnabled());
    EXPECT_FALSE(dialog->textField()->isEnabled());
    EXPECT_EQ(dialog->textField()->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(Qt::lightGray));
    EXPECT_EQ(dialog->textField()->text(), folder);
    EXPECT_EQ(stored(store, kOutputFolder), folder);

    // Cancelling undoes nothing.
    clickWhenShown(dialog->window(), dialog->cancelButton());
    EXPECT_EQ(dialog->runModal(), 1001);
    EXPECT_EQ(store.integerForKey(kFormat), 2);
}
