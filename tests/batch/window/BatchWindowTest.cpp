// The batch window driven headless: drops, the status line, the output settings sheet, the total and
// the rating panel, the drawn title.
#include "batch/window/BatchListModel.h"
#include "batch/window/PTBatchConverterWindowController.h"
#include "batch/window/PTCollectionView.h"
#include "batch/window/PTDragAndDropView.h"
#include "batch/window/RatingPanel.h"
#include "controls/PTBatchWindow.h"
#include "settings/OutputFolderSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"
#include "settings/window/CustomModalWindowController.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

using namespace pictavo;
using namespace pictavo::batch;
using namespace pictavo::convert;
namespace fs = std::filesystem;

namespace {

const QString kPlaceholder = QStringLiteral("SPECIFY OUTPUT FOLDER");

bool waitUntil(const std::function<bool()>& pred, int milliseconds = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

QString stored(const settings::UserDefaults& store, std::string_view key) {
    return QString::fromStdString(store.stringForKey(key).value_or("(none)"));
}

// A window controller on a store of its own; withFolder chooses scratch/Out as the output folder.
struct WindowFixture {
    explicit WindowFixture(bool withFolder = true) : store((scratch / "settings.plist").string()) {
        fs::create_directory(out);
        if (withFolder)
            settings::OutputFolderSettings::choose(store, out.string());
        controller = std::make_unique<PTBatchConverterWindowController>(store);
        controller->show();
    }
    ~WindowFixture() { controller.reset(); }
    // An empty file with that name: the drop target looks only at names.
    QString file(const std::string& name) {
        testsupport::writeFile(scratch / name, "");
        return q(scratch / name);
    }
    QStringList rows() const {
        QStringList names;
        for (int row = 0; row < controller->model()->rowCount(); ++row)
            names << controller->model()->index(row).data().toString();
        return names;
    }
    bool idle() { return controller->queue().jobs().pendingCount() == 0; }

    testsupport::ScratchFolder scratch;
    fs::path out = scratch / "Out";
    settings::UserDefaults store;
    std::unique_ptr<PTBatchConverterWindowController> controller;
};

// Drags paths onto the view as the file manager would: returns whether the drag was accepted on entry
// and whether the drop was taken.
std::pair<bool, bool> dragAndDrop(QWidget* view, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint centre = view->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    return {enter.isAccepted() && enter.dropAction() == Qt::CopyAction, drop.isAccepted()};
}

// Catches the pages the program opens in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
  public slots:
    void open(const QUrl& url) { urls << url; }
};

// Clicks the button titled title in the next message box that comes up; its text lands in text.
void answerNextMessageBox(const QString& title, QString* text) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title, text] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                *text = box->text();
                for (QAbstractButton* button : box->buttons())
                    if (button->text().remove('&') == title)
                        button->click();
                poll->deleteLater();
                return;
            }
    });
    poll->start(20);
}

} // namespace

TEST(PTDragAndDropView, TakesDrawingsInDragOrderAndRefusesTheRest) {
    WindowFixture f;
    PTDragAndDropView* view = f.controller->dragAndDropView();
    const QString a = f.file("A.cdr"), image = f.file("photo.png"), b = f.file("B.CDR");
    fs::create_directory(f.scratch / "Art.cdr");

    EXPECT_EQ(dragAndDrop(view, {a, image, b}), std::make_pair(true, true));
    EXPECT_EQ(f.rows(), (QStringList{"A.cdr", "B.CDR"}));

    // A folder named like a drawing, only images, a drawing that is gone: refused at entry and at the drop.
    for (const QStringList& refused : {QStringList{q(f.scratch / "Art.cdr")}, QStringList{image},
                                       QStringList{q(f.scratch / "gone.cdr")}, QStringList{}})
        EXPECT_EQ(dragAndDrop(view, refused), std::make_pair(false, false))
            << refused.join(",").toStdString();
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    EXPECT_EQ(f.rows(), (QStringList{"A.cdr", "B.CDR"}));
    // The empty files fail; the rows show it.
    EXPECT_EQ(f.controller->model()->index(0).data(BatchListModel::StatusTextRole).toString(), "Error");
}

TEST(PTBatchConverterWindowController, EmptyListHintIsPaintedOverTheList) {
    WindowFixture f;
    ASSERT_TRUE(f.controller->isCaptionVisible());
    // Not only shown but drawn: the light balloon and caption appear between the title band and the
    // status line, where nothing else is light while the list is empty.
    QWidget* window = f.controller->window();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.width() / qreal(window->width());
    int light = 0;
    for (int y = int(40 * scale); y < int((window->height() - 130) * scale); ++y)
        for (int x = 0; x < image.width(); ++x)
            light += qGray(image.pixel(x, y)) > 180;
    EXPECT_GT(light, 200);
}

// A drawing converted without parts of it is Done with an amber warning beside it, its tooltip says which
// page and how much, and the status line counts it; a faithful one beside it has none of that.
TEST(PTBatchConverterWindowController, DrawingsThatLookUnlikeTheirPreviewsAreMarkedIncomplete) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "corpus folder not found";
    const fs::path lost = corpus / "Logo25+muevete__bc12068fdf.cdr";
    WindowFixture f;
    ASSERT_TRUE(f.controller->didSelectedFiles({q(lost), q(corpus / "nav380+vaicon__e80b98095f.cdr")}));
    ASSERT_TRUE(waitUntil(
        [&] { return f.idle() && f.controller->statusTextField()->text().startsWith("2 files converted"); }));
    EXPECT_EQ(f.controller->statusTextField()->text(), "2 files converted (1 may be incomplete)");
    const QModelIndex flagged = f.controller->model()->index(0), faithful = f.controller->model()->index(1);
    EXPECT_EQ(flagged.data(BatchListModel::StatusTextRole).toString(), "Done");
    EXPECT_TRUE(flagged.data(BatchListModel::IncompleteRole).toBool());
    EXPECT_FALSE(faithful.data(BatchListModel::IncompleteRole).toBool());
    EXPECT_EQ(flagged.data(Qt::ToolTipRole).toString(),
              q(lost) +
                  "\nPage 1 looks only 72% like the drawing's own preview; parts of it could not be read.");
    EXPECT_EQ(faithful.data(Qt::ToolTipRole).toString(), q(corpus / "nav380+vaicon__e80b98095f.cdr"));

    // Amber (the Stopped colour) only in the flagged row.
    PTCollectionView* view = f.controller->filesView();
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.width() / qreal(view->width());
    const auto amberIn = [&](const QModelIndex& index) {
        const QRect row = view->visualRect(index);
        int amber = 0;
        for (int y = int(row.top() * scale); y < int(row.bottom() * scale); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                amber += c.red() > 200 && c.green() > 150 && c.blue() < 140;
            }
        return amber;
    };
    EXPECT_GT(amberIn(flagged), 20);
    EXPECT_EQ(amberIn(faithful), 0);
}

TEST(PTBatchConverterWindowController, StatusLineFollowsThreeDrawingsAndTheCaptionTheList) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "corpus folder not found";
    const QString drawing = q(corpus / "sk1project+uniconvertor__c23e98e773.cdr");
    WindowFixture f;
    EXPECT_TRUE(f.controller->isCaptionVisible());
    QStringList lines;
    QObject::connect(f.controller.get(), &PTBatchConverterWindowController::statusLineChanged,
                     [&](const QString& text) { lines << text; });
    // The rows update in place: one reset for the drop, then only changes of single rows.
    int resets = 0, changes = 0;
    QObject::connect(f.controller->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(f.controller->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         EXPECT_EQ(from, to);
                         ++changes;
                     });
    ASSERT_TRUE(f.controller->didSelectedFiles({drawing, drawing, drawing}));
    EXPECT_FALSE(f.controller->isCaptionVisible());
    ASSERT_TRUE(waitUntil([&] { return f.idle() && lines.size() >= 4; }));
    EXPECT_EQ(lines,
              (QStringList{"3 files added", "1 file converted", "2 files converted", "3 files converted"}));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(fs::exists(f.out / "sk1project+uniconvertor__c23e98e773_2.svg"), true);

    // The next drop takes the finished rows away; the same drawing again is a new row.
    ASSERT_TRUE(f.controller->didSelectedFiles({drawing}));
    EXPECT_EQ(f.rows(), QStringList{"sk1project+uniconvertor__c23e98e773.cdr"});
    EXPECT_EQ(lines.back(), "1 file added");
    // The queue is done before its last refresh reaches the window.
    EXPECT_TRUE(waitUntil([&] { return f.controller->statusTextField()->text() == "1 file converted"; }));
}

TEST(PTBatchConverterWindowController, DropWithoutFolderOpensTheSheetWhoseChoicesAreStored) {
    WindowFixture f(false);
    f.store.setInteger(settings::kTotalFile, 7);
    const QString drawing = f.file("Logo.cdr");
    EXPECT_EQ(f.controller->outputfolderTextField()->text(), stored(f.store, settings::kDFolder));

    ASSERT_TRUE(f.controller->didSelectedFiles({drawing}));
    settings::CustomModalWindowController* sheet = f.controller->myCustomModalWindowController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->window()->isVisible());
    EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
    // The window behind is shaded while the sheet is up, and only then.
    QWidget* window = sheet->window()->parentWidget();
    ASSERT_NE(window, nullptr);
    const auto shade = [window] { return window->findChild<QWidget*>("sheetShade"); };
    ASSERT_NE(shade(), nullptr);
    EXPECT_TRUE(shade()->isVisible());
    EXPECT_EQ(shade()->geometry(), window->rect());
    EXPECT_EQ(f.rows(), QStringList{}) << "the drawings are dropped";
    EXPECT_EQ(f.store.integerForKey(settings::kTotalFile), 7);
    EXPECT_EQ(f.controller->statusTextField()->text(), "");

    // Format: the pop-up offers SVG, PDF, PNG and Text and stores the tag at once.
    QComboBox* format = sheet->formatPopUp();
    ASSERT_EQ(format->count(), 4);
    EXPECT_EQ(format->itemText(3), "Text");
    EXPECT_EQ(format->currentText(), "SVG");
    emit format->activated(1);
    EXPECT_EQ(f.store.integerForKey(settings::kFormat), 1);
    EXPECT_EQ(format->currentText(), "PDF");

    // A folder chosen: stored with its bookmark and shown behind three blanks.
    sheet->takeChosenFolder(q(f.out));
    EXPECT_EQ(sheet->folderField()->text(), "   " + q(f.out));
    EXPECT_EQ(stored(f.store, settings::kDFolder), q(f.out));
    EXPECT_EQ(stored(f.store, settings::kONLYFolder), "Out");
    EXPECT_EQ(settings::OutputFolderSettings::resolve(f.store), f.out.string());

    // The switch off clears the folder; on again shows the placeholder it stored.
    ASSERT_TRUE(sheet->copyCheckBox()->isChecked());
    sheet->copyCheckBox()->click();
    EXPECT_EQ(f.store.integerForKey(settings::kCopyFilesToFolder), 0);
    EXPECT_FALSE(sheet->browseButton()->isEnabled());
    for (auto key : {settings::kDFolder, settings::kOLDFolder, settings::kNEWFolder})
        EXPECT_EQ(stored(f.store, key), kPlaceholder);
    EXPECT_EQ(f.store.objectForKey(settings::kBookmark), std::nullopt);
    sheet->copyCheckBox()->click();
    EXPECT_EQ(sheet->folderField()->text(), "   " + kPlaceholder);
    EXPECT_TRUE(sheet->browseButton()->isEnabled());

    sheet->takeChosenFolder(q(f.out));
    sheet->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller->myCustomModalWindowController(); }, 5000));
    EXPECT_EQ(f.controller->outputfolderTextField()->text(), q(f.out));
    EXPECT_EQ(f.controller->formatText()->text(), "PDF");
    EXPECT_EQ(shade(), nullptr);

    // Opened again from the settings button, a folder chosen and cancelled: the earlier text comes back.
    f.controller->OpenSettings();
    sheet = f.controller->myCustomModalWindowController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->formatPopUp()->currentText(), "PDF");
    sheet->takeChosenFolder(q(f.scratch.path()));
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller->myCustomModalWindowController(); }, 5000));
    EXPECT_EQ(f.controller->outputfolderTextField()->text(), q(f.out));
    EXPECT_EQ(stored(f.store, settings::kDFolder), q(f.out));

    // Confirmed from the folder button with the switch off: no folder is left.
    f.controller->OnBrowserOutputSettings();
    sheet = f.controller->myCustomModalWindowController();
    ASSERT_NE(sheet, nullptr);
    sheet->copyCheckBox()->click();
    sheet->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller->myCustomModalWindowController(); }, 5000));
    EXPECT_EQ(f.controller->outputfolderTextField()->text(), kPlaceholder);
    EXPECT_EQ(settings::OutputFolderSettings::resolve(f.store), std::nullopt);
}

// The sheet's page area pop-up beside the format: it opens on the stored framing, stores the choice at
// once, and the window's format label tells whole pages apart once the sheet is done.
TEST(PTBatchConverterWindowController, SheetOffersThePageAreaBesideTheFormat) {
    WindowFixture f;
    f.store.setInteger(settings::kOutputArea, 7);
    f.controller->OpenSettings();
    settings::CustomModalWindowController* sheet = f.controller->myCustomModalWindowController();
    ASSERT_NE(sheet, nullptr);
    QComboBox* area = sheet->areaPopUp();
    ASSERT_EQ(area->count(), 2);
    EXPECT_EQ(area->itemText(0), "Content");
    EXPECT_EQ(area->itemText(1), "Whole page");
    EXPECT_EQ(area->currentIndex(), 0) << "an unknown value reads as content";
    EXPECT_FALSE(area->toolTip().isEmpty());
    // Beside the format, not in its place.
    EXPECT_EQ(area->window(), sheet->formatPopUp()->window());
    EXPECT_FALSE(area->geometry().intersects(sheet->formatPopUp()->geometry()));

    emit area->activated(1);
    EXPECT_EQ(f.store.integerForKey(settings::kOutputArea), 1);
    EXPECT_EQ(area->currentIndex(), 1);
    EXPECT_EQ(f.store.integerForKey(settings::kFormat), 0) << "the format stays";
    sheet->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller->myCustomModalWindowController(); }, 5000));
    EXPECT_EQ(f.controller->formatText()->text(), "SVG, whole pages");
    EXPECT_EQ(BatchQueue::outputOptions(f.store)->framing, Framing::Page);

    // Opened again, it shows what was stored; content again brings the plain label back.
    f.controller->OpenSettings();
    sheet = f.controller->myCustomModalWindowController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->areaPopUp()->currentIndex(), 1);
    emit sheet->areaPopUp()->activated(0);
    EXPECT_EQ(f.store.integerForKey(settings::kOutputArea), 0);
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !f.controller->myCustomModalWindowController(); }, 5000));
    EXPECT_EQ(f.controller->formatText()->text(), "SVG") << "cancelling undoes no choice";
}

TEST(PTBatchConverterWindowController, TotalReachingAThresholdBringsUpTheRatingPanel) {
    UrlCatcher browser;
    WindowFixture f;
    f.store.setInteger(settings::kTotalFile, 48);
    ASSERT_TRUE(f.controller->didSelectedFiles({f.file("a.cdr"), f.file("b.cdr")}));
    EXPECT_EQ(f.controller->totalConvertedFilesStatus()->text(), "50");
    EXPECT_FALSE(f.controller->ratePanel()->isVisible()) << "not at the intake itself";
    ASSERT_TRUE(waitUntil([&] { return f.controller->ratePanel()->isVisible(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));

    f.controller->ratePanel()->rateButton()->click();
    EXPECT_FALSE(f.controller->ratePanel()->isVisible());
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.front().toString(), stored(f.store, settings::kRatingPageURL));

    // 51: never shown.
    ASSERT_TRUE(f.controller->didSelectedFiles({f.file("c.cdr")}));
    EXPECT_EQ(f.controller->totalConvertedFilesStatus()->text(), "51");
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    QApplication::processEvents();
    EXPECT_FALSE(f.controller->ratePanel()->isVisible());

    f.controller->cleanTotalFile();
    EXPECT_EQ(f.controller->totalConvertedFilesStatus()->text(), "0");
    f.store.setInteger(settings::kFormat, 2);
    f.controller->resetToDefaults();
    EXPECT_EQ(f.controller->formatText()->text(), "SVG");
    EXPECT_EQ(f.rows().size(), 1) << "the rows stay";
}

TEST(PTBatchConverterWindowController, ClosingDuringARunAsksAndStopsTheDrawingConverting) {
    const fs::path corpus = testsupport::corpusFolder();
    if (corpus.empty())
        GTEST_SKIP() << "corpus folder not found";
    const QString large = q(corpus / "Banisaputra+comprof__56475d31f7.cdr");
    WindowFixture f;
    bool closed = false;
    QObject::connect(f.controller.get(), &PTBatchConverterWindowController::windowClosed,
                     [&] { closed = true; });
    ASSERT_TRUE(f.controller->didSelectedFiles({large, large, large, large}));

    QString question;
    answerNextMessageBox("Cancel", &question);
    f.controller->window()->close();
    EXPECT_TRUE(question.contains("not converted yet")) << question.toStdString();
    EXPECT_TRUE(f.controller->window()->isVisible());
    EXPECT_FALSE(closed);

    answerNextMessageBox("Stop and Close", &question);
    f.controller->window()->close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(f.controller->window()->isVisible());
    f.controller->queue().waitUntilIdle();
    EXPECT_GE(f.controller->queue().jobs().pendingCount(), 1u) << "the rest stay Waiting";
    EXPECT_EQ(f.controller->startStopButton()->text(), "Start");

    // Start goes on with them; the one converting when the window closed was given up.
    f.controller->startConverting();
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }, 600000));
    int stopped = 0;
    for (int row = 0; row < f.controller->model()->rowCount(); ++row)
        stopped += f.controller->model()->index(row).data(BatchListModel::StatusTextRole) == "Stopped";
    EXPECT_LE(stopped, 1);
    EXPECT_EQ(f.controller->queue().jobs().convertedCount() + stopped, 4);
}

// Stop while a drawing's worker hangs: the row says Stopped, not Error, within a second, the worker and
// its private folder are gone, and the next drawing waits for Start.
TEST(PTBatchConverterWindowController, StopGivesUpTheDrawingConvertingAndItsRowSaysSo) {
    WindowFixture f;
    testsupport::writeFile(f.scratch / "hang.cdr", std::string(64, 'x')); // hangs its worker before it reads
    struct Hook {
        Hook() { qputenv("PICTAVO_WORKER_TEST_HOOK", "hang:hang.cdr"); }
        ~Hook() { qunsetenv("PICTAVO_WORKER_TEST_HOOK"); }
    } hook;
    ASSERT_TRUE(f.controller->didSelectedFiles({q(f.scratch / "hang.cdr"), f.file("next.cdr")}));
    std::vector<int> workers;
    ASSERT_TRUE(waitUntil([&] { return !(workers = testsupport::sandboxedWorkers()).empty(); }, 30000));
    const auto status = [&](int row) {
        return f.controller->model()->index(row).data(BatchListModel::StatusTextRole).toString();
    };
    EXPECT_EQ(status(0), "Converting...");
    ASSERT_EQ(f.controller->startStopButton()->text(), "Stop");

    f.controller->startStopButton()->click();
    EXPECT_TRUE(waitUntil([&] { return status(0) == "Stopped"; }, 1000)) << status(0).toStdString();
    EXPECT_EQ(status(1), "Waiting...");
    EXPECT_EQ(f.controller->startStopButton()->text(), "Start");
    for (const int pid : workers)
        EXPECT_TRUE(waitUntil([&] { return !fs::exists("/proc/" + std::to_string(pid)); }, 5000)) << pid;
    EXPECT_TRUE(fs::is_empty(f.out)) << "nothing of the stopped drawing is left";
}

TEST(PTBatchWindow, GreyWithTheTitleCentredInTheTopBandAtEverySize) {
    pictavo::controls::PTBatchWindow window;
    EXPECT_EQ(window.windowTitle(), "Batch Pictavo");
    for (const QSize size : {QSize(480, 560), QSize(900, 300)}) {
        window.resize(size);
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = image.width() / qreal(size.width());
        EXPECT_EQ(QColor(image.pixel(3, image.height() - 3)), QColor(67, 67, 67));
        // The light pixels of the title: all inside the band, their middle in the middle of the width.
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 160) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0);
        EXPECT_GE(top, 1 * scale);
        EXPECT_LE(bottom, 27 * scale);
        EXPECT_NEAR((left + right) / 2.0, image.width() / 2.0, 3 * scale) << size.width();
    }
}

#include "BatchWindowTest.moc"
