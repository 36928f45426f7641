// The page area choice beside the format in the preferences window and the output folder dialog: each
// opens on what the store holds and stores what is clicked.
#include "settings/SettingsKeys.h"
#include "settings/window/OutputFolderView.h"
#include "settings/window/PTSettingsWindowController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pictavo::settings;

namespace {

// One of the two windows, made on a store, with its page area rows.
struct Window {
    const char* name;
    std::function<std::shared_ptr<void>(UserDefaults&, QButtonGroup*&)> make;
};

const Window kWindows[] = {
    {"preferences",
     [](UserDefaults& store, QButtonGroup*& rows) {
         auto controller = std::make_shared<PTSettingsWindowController>(store);
         controller->window();
         rows = controller->areaChoice();
         return std::shared_ptr<void>(controller);
     }},
    {"output folder dialog",
     [](UserDefaults& store, QButtonGroup*& rows) {
         auto dialog = OutputFolderView::alertWithMessageText({}, {}, {}, store);
         rows = dialog->areaChoice();
         return std::shared_ptr<void>(dialog);
     }},
};

// A radio row takes clicks on its mark and title only, so click its mark.
void clickRow(QAbstractButton* row) {
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(6, row->height() / 2));
}

} // namespace

TEST(PageAreaChoice, OpensOnTheStoredFramingAndAnUnknownValueShowsContent) {
    const struct {
        std::optional<std::int64_t> stored;
        int row;
    } cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {4, 0}, {-1, 0}};
    for (const Window& window : kWindows)
        for (const auto& c : cases) {
            UserDefaults store("");
            if (c.stored)
                store.setInteger(kOutputArea, *c.stored);
            QButtonGroup* rows = nullptr;
            const auto keep = window.make(store, rows);
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(rows->checkedId(), c.row) << window.name << " " << c.stored.value_or(-9);
        }
}

TEST(PageAreaChoice, RowsReadWellAndStoreWhatIsClickedBesideTheFormat) {
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        UserDefaults store("");
        store.setInteger(kFormat, kFormatPDF);
        QButtonGroup* rows = nullptr;
        const auto keep = window.make(store, rows);
        ASSERT_EQ(rows->buttons().size(), 2);
        EXPECT_EQ(rows->button(0)->text(), "Content");
        EXPECT_EQ(rows->button(1)->text(), "Whole page");
        // Each row says what it does.
        EXPECT_FALSE(rows->button(0)->toolTip().isEmpty());
        EXPECT_FALSE(rows->button(1)->toolTip().isEmpty());
        for (int row : {1, 0, 1}) {
            clickRow(rows->button(row));
            EXPECT_EQ(store.integerForKey(kOutputArea), row);
            EXPECT_EQ(rows->checkedId(), row);
        }
        EXPECT_EQ(store.integerForKey(kFormat), kFormatPDF) << "the format stays";
        // Not on top of the format rows: each has a column of its own.
        const QWidget* areaRows = rows->button(0)->parentWidget();
        QWidget* top = areaRows->window();
        int formatRows = 0;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
            if (button->text() != "PNG")
                continue;
            ++formatRows;
            EXPECT_FALSE(areaRows->geometry().intersects(button->parentWidget()->geometry()));
        }
        EXPECT_EQ(formatRows, 1);
    }
}
