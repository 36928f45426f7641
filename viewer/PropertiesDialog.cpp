/*
 * Builds a read-only dialog with two tabs from properties gathered beforehand: general facts with
 * a table of page sizes, and the fonts with what each is drawn with. The constructor fills in
 * everything once, so later changes to the properties do not show. Each row of the general form is
 * also recorded in m_values under its label, which lets value() read back the text on screen.
 * Counts, byte sizes and dates are written in the default locale.
 */
#include "viewer/PropertiesDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pictavo::viewer {

namespace {

// A value of the file (its name, its folder): may be longer than the window, so it scrolls within its line
// rather than widening the window, and can be selected and copied whole.
QLineEdit* pathValue(const QString& text) {
    auto* field = new QLineEdit(text);
    field->setReadOnly(true);
    field->setFrame(false);
    // Shows the start of a long path; a line edit filled with text otherwise shows its end.
    field->setCursorPosition(0);
    field->setToolTip(text);
    QPalette palette = field->palette();
    // With no frame and a clear background the field looks like the labels around it.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

QLabel* textValue(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // names come from the file: never markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QString orientationText(document::Orientation orientation) {
    switch (orientation) {
    case document::Orientation::Portrait:
        return QObject::tr("Portrait");
    case document::Orientation::Landscape:
        return QObject::tr("Landscape");
    case document::Orientation::Square:
        // Leaves the switch for the common return, so a value outside the three cases also reads
        // as Square.
        break;
    }
    return QObject::tr("Square");
}

QTreeWidget* listOf(const QStringList& headers) {
    auto* list = new QTreeWidget;
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    // Spares the view measuring each row; it holds as long as all rows are one line of the same
    // height.
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsMovable(false);
    return list;
}

} // namespace

PropertiesDialog::PropertiesDialog(const document::DrawingProperties& properties, document::LengthUnit unit,
                                   QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget) {
    // The name is held as bytes in the file system's encoding, hence decodeName.
    setWindowTitle(tr("Properties of “%1”").arg(QFile::decodeName(properties.fileName.c_str())));
    m_tabs->addTab(generalPage(properties, unit), tr("General"));
    m_tabs->addTab(fontsPage(properties), tr("Fonts"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so its click arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_tabs, 1);
    column->addWidget(buttons);
    resize(560, 460);
}

document::LengthUnit PropertiesDialog::localeUnit() {
    // Both the US and the UK imperial systems give inches.
    return QLocale().measurementSystem() == QLocale::MetricSystem ? document::LengthUnit::Millimetres
                                                                  : document::LengthUnit::Inches;
}

QString PropertiesDialog::matchText(fonts::FontMatch match) {
    switch (match) {
    case fonts::FontMatch::Exact:
        return tr("The face itself");
    case fonts::FontMatch::Metric:
        return tr("Metric-compatible");
    case fonts::FontMatch::Similar:
        return tr("Similar face");
    case fonts::FontMatch::Fallback:
        // Shares the return below, which also catches a value outside the enumeration.
        break;
    }
    return tr("Fallback");
}

// Looks a row up by its translated label without the colon; the first match wins. An unknown label
// gives a null string.
QString PropertiesDialog::value(const QString& label) const {
    for (const auto& [name, widget] : m_values) {
        if (name != label)
            continue;
        // These are the two kinds of widget generalPage puts in its rows; a row of another kind
        // would need its own branch here.
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            return field->text();
        if (const auto* text = qobject_cast<const QLabel*>(widget))
            return text->text();
    }
    return {};
}

QWidget* PropertiesDialog::generalPage(const document::DrawingProperties& properties,
                                       document::LengthUnit unit) {
    using document::DrawingProperties;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // Some platform styles keep fields at their preferred width; this lets the paths use the whole
    // line.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    const auto addRow = [&](const QString& label, QWidget* value) {
        // Kept without the colon, which belongs to the display only. The widgets are owned by the
        // form's page, not by this list.
        m_values.emplace_back(label, value);
        form->addRow(label + tr(":"), value);
    };
    const QLocale locale;
    addRow(tr("File"), pathValue(QFile::decodeName(properties.fileName.c_str())));
    addRow(tr("Folder"), pathValue(QFile::decodeName(properties.folder.c_str())));
    // Rounded in powers of 1000, then exact: 1500000 bytes read "1.5 MB (1,500,000 bytes)" in US
    // English. Both values go into a single arg call, so neither is searched for place markers.
    // Only a missing size is Unknown; an empty file shows 0.
    addRow(tr("Size"),
           textValue(properties.fileBytes
                         ? tr("%1 (%2 bytes)")
                               .arg(locale.formattedDataSize(static_cast<qint64>(*properties.fileBytes), 1,
                                                             QLocale::DataSizeSIFormat),
                                    locale.toString(static_cast<qulonglong>(*properties.fileBytes)))
                         : tr("Unknown")));
    addRow(tr("Modified"),
           textValue(properties.modifiedTime
                         ? locale.toString(QDateTime::fromSecsSinceEpoch(*properties.modifiedTime),
                                           QLocale::LongFormat)
                         : tr("Unknown")));
    const std::string version = DrawingProperties::versionName(properties.version);
    addRow(tr("Saved by"),
           textValue(version.empty() ? tr("Unknown version of CorelDRAW") : QString::fromStdString(version)));
    addRow(tr("Pages"), textValue(locale.toString(static_cast<qulonglong>(properties.pages.size()))));
    addRow(tr("Images"), textValue(locale.toString(static_cast<qulonglong>(properties.images))));
    column->addLayout(form);

    m_pageSizes = listOf({tr("Pages"), tr("Size"), tr("Orientation")});
    // Neighbouring pages are listed as one run: first 3 and last 7 read "3–7", while a run of one
    // page shows just its number.
    for (const document::PageRun& run : DrawingProperties::pageRuns(properties.pages)) {
        const QString pages = run.first == run.last
                                  ? locale.toString(static_cast<qulonglong>(run.first))
                                  : tr("%1–%2").arg(locale.toString(static_cast<qulonglong>(run.first)),
                                                    locale.toString(static_cast<qulonglong>(run.last)));
        auto* item = new QTreeWidgetItem(m_pageSizes);
        item->setText(0, pages);
        if (run.size) {
            item->setText(1, QString::fromStdString(DrawingProperties::sizeText(*run.size, unit)));
            item->setText(2, orientationText(DrawingProperties::orientation(*run.size)));
        } else {
            // Without a stated size there is no orientation to give, so the third column stays
            // empty. The tip repeats the text in case the column cuts it.
            item->setText(1, tr("Not stated: framed by what it shows"));
            item->setToolTip(1, item->text(1));
        }
    }
    // Measured after the rows are in, since the width comes from their contents; the last column
    // takes what is left.
    m_pageSizes->resizeColumnToContents(0);
    m_pageSizes->resizeColumnToContents(1);
    // As tall as its runs, up to eight; more scroll.
    const int rows = std::clamp(m_pageSizes->topLevelItemCount(), 1, 8);
    // Header, rows, both frame edges and 2 pixels of slack: a header of 24, three rows of 18 and a
    // frame of 1 give 24 + 54 + 2 + 2 = 82. With no rows the row hint is -1, so it is raised to 1.
    m_pageSizes->setMaximumHeight(m_pageSizes->header()->sizeHint().height() +
                                  rows * std::max(m_pageSizes->sizeHintForRow(0), 1) +
                                  2 * m_pageSizes->frameWidth() + 2);
    column->addWidget(new QLabel(tr("Page sizes:")));
    column->addWidget(m_pageSizes);
    column->addStretch(1);
    return page;
}

QWidget* PropertiesDialog::fontsPage(const document::DrawingProperties& properties) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    m_fonts = listOf({tr("Font"), tr("Drawn with"), tr("Match")});
    bool listedOnly = false;
    for (const document::FontRow& row : properties.fonts) {
        auto* item = new QTreeWidgetItem(m_fonts);
        item->setText(0, QString::fromStdString(row.family));
        item->setText(1, row.drawnWith.empty() ? tr("Unknown") : QString::fromStdString(row.drawnWith));
        item->setText(2, matchText(row.match));
        // Set before the test below, which replaces the first column's tip for fonts no text uses.
        for (int c = 0; c < 3; ++c)
            item->setToolTip(c, item->text(c));
        if (!row.inText) {
            // Remembered across the loop so that the note explaining the italics appears once, and
            // only when some row is in italics.
            listedOnly = true;
            QFont font = item->font(0);
            font.setItalic(true);
            for (int c = 0; c < 3; ++c)
                item->setFont(c, font);
            item->setToolTip(
                0, tr("%1: the drawing lists it, but no text shown here is set in it").arg(item->text(0)));
        }
    }
    // A greyed row says there are no fonts, where an empty list could look like a failure.
    if (properties.fonts.empty()) {
        auto* item = new QTreeWidgetItem(m_fonts);
        item->setText(0, tr("No text"));
        item->setDisabled(true);
    }
    // Fixed starting widths keep a long family name from pushing the match out of sight; the tips
    // hold the full texts.
    m_fonts->header()->resizeSection(0, 200);
    m_fonts->header()->resizeSection(1, 160);
    column->addWidget(m_fonts, 1);
    if (listedOnly) {
        auto* note = textValue(tr("Fonts in italics are listed by the drawing but set none of the text shown "
                                  "here (text that could not be read, or none at all)."));
        column->addWidget(note);
    }
    return page;
}

} // namespace pictavo::viewer
