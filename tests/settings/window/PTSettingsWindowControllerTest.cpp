// The preferences window, driven headless: what it reads when it loads, what each control stores.
#include "settings/window/PTSettingsWindowController.h"
#include "controls/MLBrowseButton.h"
#include "controls/PTBatchWindow.h"
#include "settings/SettingsKeys.h"
#include "settings/window/BatchConverterWindow.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace pictavo::settings;

namespace {

// A batch converter window that only records what was done to it.
class FakeBatchWindow : public BatchConverterWindow {
  public:
    FakeBatchWindow() : m_window(new QWidget) {}
    ~FakeBatchWindow() override { delete m_window; }
    void show() override {
        m_window->show();
        ++shows;
    }
    QWidget* window() override { return m_window; }
    int shows = 0;

  private:
    QWidget* m_window;
};

class PTSettingsWindowControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        PTSettingsWindowController::resetBatchWindowSlot();
        PTSettingsWindowController::setBatchWindowFactory([this] {
            ++made;
            return std::make_unique<FakeBatchWindow>();
        });
    }
    void TearDown() override {
        PTSettingsWindowController::setBatchWindowFactory({});
        PTSettingsWindowController::resetBatchWindowSlot();
    }

    UserDefaults store{""};
    int made = 0;
};

QString stored(const UserDefaults& store, std::string_view key) {
    return QString::fromStdString(store.stringForKey(key).value_or("<none>"));
}

// A radio row takes clicks on its mark and title only, so click its mark.
void clickRow(QAbstractButton* row) {
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(6, row->height() / 2));
}

} // namespace

TEST_F(PTSettingsWindowControllerTest, SelectsTheStoredFormatRowWhenTheWindowLoads) {
    const struct {
        std::optional<std::int64_t> format;
        int row; // -1: none
    } cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 2}, {7, -1}};
    for (const auto& c : cases) {
        UserDefaults fresh("");
        if (c.format)
            fresh.setInteger(kFormat, *c.format);
        PTSettingsWindowController controller(fresh);
        controller.window();
        EXPECT_EQ(controller.formatChoice()->checkedId(), c.row) << c.format.value_or(-1);
    }
}

TEST_F(PTSettingsWindowControllerTest, FormatRowsSitWhereTheLayoutPutsThemAndStoreTheirTags) {
    PTSettingsWindowController controller(store);
    controller.window();
    const QList<QAbstractButton*> rows = controller.formatChoice()->buttons();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->text(), "SVG");
    EXPECT_EQ(rows[1]->text(), "PDF");
    EXPECT_EQ(rows[2]->text(), "PNG");
    EXPECT_EQ(rows[3]->text(), "Text");
    // Lower-left origin (40, 93) in a content view whose y grows upwards, 125 wide, 20 per row.
    const QWidget* matrix = rows[0]->parentWidget();
    EXPECT_EQ(matrix->x(), 40);
    EXPECT_EQ(matrix->width(), 125);
    EXPECT_EQ(PTSettingsWindowController::kHeight - (matrix->y() + matrix->height()), 93);
    EXPECT_EQ(matrix->height(), 4 * 20);

    for (int tag : {1, 0, 2, 3, 0}) {
        clickRow(controller.formatChoice()->button(tag));
        EXPECT_EQ(store.integerForKey(kFormat), tag);
    }
}

TEST_F(PTSettingsWindowControllerTest, TypingStoresEveryIntermediateText) {
    store.setInteger(kCopyFilesToFolder, 1);
    PTSettingsWindowController controller(store);
    controller.showWindow();
    QLineEdit* field = controller.outputFolderTextField();
    ASSERT_TRUE(field->isEnabled());
    field->clear();
    QStringList seen;
    for (QChar c : QStringLiteral("/tmp")) {
        QTest::keyClick(field, c.toLatin1());
        seen << stored(store, kOutputFolder);
    }
    EXPECT_EQ(seen, QStringList({"/", "/t", "/tm", "/tmp"}));
    controller.close();
}

TEST_F(PTSettingsWindowControllerTest, CopySwitchOffGreysTheFolderControlsWithoutTouchingTheirTexts) {
    store.setInteger(kCopyFilesToFolder, 0);
    store.setString(kOutputFolder, "/srv/out");
    PTSettingsWindowController controller(store);
    controller.window();
    const QColor grey(Qt::lightGray);
    EXPECT_FALSE(controller.copyFilesToFolderButton()->isChecked());
    EXPECT_FALSE(controller.outputFolderTextField()->isEnabled());
    EXPECT_FALSE(controller.browseFolderButton()->isEnabled());
    EXPECT_FALSE(controller.textField()->isEnabled());
    EXPECT_EQ(controller.textField()->palette().color(QPalette::Disabled, QPalette::Text), grey);
    EXPECT_EQ(controller.textField()->text(), "/srv/out");

    QTest::mouseClick(controller.copyFilesToFolderButton(), Qt::LeftButton);
    EXPECT_EQ(store.integerForKey(kCopyFilesToFolder), 1);
    EXPECT_TRUE(controller.outputFolderTextField()->isEnabled());
    EXPECT_TRUE(controller.browseFolderButton()->isEnabled());
    EXPECT_NE(controller.textField()->palette().color(QPalette::Active, QPalette::Text), grey);

    QTest::mouseClick(controller.copyFilesToFolderButton(), Qt::LeftButton);
    EXPECT_EQ(store.integerForKey(kCopyFilesToFolder), 0);
    EXPECT_FALSE(controller.outputFolderTextField()->isEnabled());
    EXPECT_EQ(controller.outputFolderTextField()->text(), "/srv/out");
    EXPECT_EQ(stored(store, kOutputFolder), "/srv/out");
}

TEST_F(PTSettingsWindowControllerTest, AChosenFileStandsForItsFolderAndAMissingOneChangesNothing) {
    testsupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "a/b");
    testsupport::writeFile(scratch / "a/b/c.cdr", "x");
    const QString folder = QString::fromStdString((scratch / "a/b").string());
    PTSettingsWindowController controller(store);
    controller.window();

    EXPECT_TRUE(controller.useChosenPath(QString::fromStdString((scratch / "a/b/c.cdr").string())));
    EXPECT_EQ(stored(store, kOutputFolder), folder);
    EXPECT_EQ(controller.outputFolderTextField()->text(), folder);
    EXPECT_EQ(controller.textField()->text(), folder);

    EXPECT_FALSE(controller.useChosenPath(QString::fromStdString((scratch / "gone").string())));
    EXPECT_EQ(stored(store, kOutputFolder), folder);
    EXPECT_EQ(controller.outputFolderTextField()->text(), folder);
}

TEST_F(PTSettingsWindowControllerTest, TheSameWindowComesBackWithWhatItLastShowed) {
    PTSettingsWindowController controller(store);
    controller.showWindow();
    QWidget* first = controller.window();
    EXPECT_EQ(static_cast<pictavo::controls::PTBatchWindow*>(first)->title(), "Preferences");

    // Changed elsewhere: APPLY shows the stored folder in the summary and closes the window.
    store.setString(kOutputFolder, "/elsewhere");
    controller.OnAPPLY();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(controller.textField()->text(), "/elsewhere");

    // Shown again: the same window, its fields not reloaded from the store.
    store.setInteger(kFormat, 1);
    controller.showWindow();
    EXPECT_EQ(controller.window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(controller.formatChoice()->checkedId(), 0);
    controller.close();
}

TEST_F(PTSettingsWindowControllerTest, ItsBatchSlotIsFilledOnceAndHiddenWhenAPreferencesWindowLoads) {
    PTSettingsWindowController controller(store);
    EXPECT_EQ(PTSettingsWindowController::batchWindow(), nullptr);

    // Closing first makes the controller without any window appearing.
    controller.OnCloseBatchConverter();
    BatchConverterWindow* batch = PTSettingsWindowController::batchWindow();
    ASSERT_NE(batch, nullptr);
    EXPECT_FALSE(batch->window()->isVisible());

    controller.OnOpenBatchConverter();
    controller.OnOpenBatchConverter();
    EXPECT_EQ(PTSettingsWindowController::batchWindow(), batch);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(static_cast<FakeBatchWindow*>(batch)->shows, 2);
    EXPECT_TRUE(batch->window()->isVisible());

    // The slot is the class's, not the window's: another controller's window hides the same batch window.
    PTSettingsWindowController other(store);
    other.window();
    EXPECT_FALSE(batch->window()->isVisible());
}
