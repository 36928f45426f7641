// File ▸ Properties on a drawing open in the viewer: Alt+Return shows the file, the CorelDRAW version its
// worker read, the page sizes, the images and the fonts, with the faces only the file lists told apart;
// the same window comes back while it is open, and Escape closes it.
#include "viewer/PropertiesDialog.h"
#include "tests/support/TestSupport.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/Document.h"
#include "viewer/DocumentController.h"
#include "viewer/DocumentWindow.h"
#include "viewer/QtMainThread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace fs = std::filesystem;
using namespace pictavo::viewer;
using viewer_test::waitUntil;

TEST(PropertiesDialogTest, AltReturnShowsTheDrawingsPropertiesAndEscapeClosesThem) {
    installQtMainThreadInvoker();
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "sample drawings not found (set PICTAVO_CORPUS_DIR)";
    const fs::path drawing = corpus / "4reaff+about-something__9e5418989b.cdr";
    DocumentController controller;
    auto document = controller.openDocument(QString::fromStdString(drawing.string()));
    ASSERT_TRUE(waitUntil([&] { return document->drawing() != nullptr; }));
    DocumentWindow* window = document->window();
    ASSERT_TRUE(window);
    QAction* action = window->propertiesAction();
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    ASSERT_TRUE(waitUntil([&] { return action->isEnabled(); }));
    action->trigger();

    auto* dialog = window->findChild<PropertiesDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->value("File"), "4reaff+about-something__9e5418989b.cdr");
    EXPECT_EQ(dialog->value("Folder"), QString::fromStdString(fs::canonical(corpus).string()));
    EXPECT_TRUE(dialog->value("Size").contains("2,351,367 bytes") ||
                dialog->value("Size").contains(QLocale().toString(2351367)));
    EXPECT_EQ(dialog->value("Saved by"), "CorelDRAW X7 (17.0)");
    EXPECT_EQ(dialog->value("Pages"), "1");
    EXPECT_EQ(dialog->value("Images"), "3");
    ASSERT_EQ(dialog->pageSizes()->topLevelItemCount(), 1);
    const QString size = dialog->pageSizes()->topLevelItem(0)->text(1);
    EXPECT_TRUE(size == "210 × 297 mm (A4)" || size == "8.27 × 11.69 in (A4)") << size.toStdString();
    EXPECT_EQ(dialog->pageSizes()->topLevelItem(0)->text(2), "Portrait");

    // The families of the text, then the faces the file lists that no shown text is set in, in italics.
    QTreeWidget* fonts = dialog->fonts();
    std::map<QString, QTreeWidgetItem*> rows;
    for (int i = 0; i < fonts->topLevelItemCount(); ++i)
        rows[fonts->topLevelItem(i)->text(0)] = fonts->topLevelItem(i);
    ASSERT_TRUE(rows.count("Georgia") && rows.count("Malgun Gothic"));
    EXPECT_FALSE(rows["Georgia"]->font(0).italic());
    EXPECT_TRUE(rows["Malgun Gothic"]->font(0).italic());
    EXPECT_FALSE(rows["Georgia"]->text(1).isEmpty());
    const QStringList matches{PropertiesDialog::matchText(pictavo::fonts::FontMatch::Exact),
                              PropertiesDialog::matchText(pictavo::fonts::FontMatch::Metric),
                              PropertiesDialog::matchText(pictavo::fonts::FontMatch::Similar),
                              PropertiesDialog::matchText(pictavo::fonts::FontMatch::Fallback)};
    for (const auto& [family, row] : rows)
        EXPECT_TRUE(matches.contains(row->text(2))) << family.toStdString();

    // Asked again while open: the same window.
    action->trigger();
    EXPECT_EQ(window->findChildren<PropertiesDialog*>().size(), 1);

    // Escape goes to the window that has the keyboard, as it would on a desktop.
    QApplication::setActiveWindow(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return window->findChild<PropertiesDialog*>() == nullptr; }, 5000));
    document->close();
    waitUntil([] { return pictavo::convertOperationQueue().operationCount() == 0; });
}
