/*
 * Offers two radio buttons, each above an indented explanation, and reports the choice as one
 * boolean. Once laid out, the buttons share a parent, which makes Qt treat them as exclusive, so
 * reading one of them is enough.
 */
#include "viewer/PrintScalingOptions.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pictavo::viewer {

PrintScalingOptions::PrintScalingOptions(bool fitToPaper, QWidget* parent)
    : QWidget(parent), m_actualSize(new QRadioButton(tr("&Actual size"))),
      m_fitToPaper(new QRadioButton(tr("Fi&t to paper"))) {
    // The dialog names its tab after the widget's title.
    setWindowTitle(tr("Scaling"));
    auto* layout = new QVBoxLayout(this);
    auto explain = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        label->setIndent(24);
        label->setEnabled(false);
        return label;
    };
    layout->addWidget(m_actualSize);
    layout->addWidget(explain(tr("Each page on a sheet of its own size, one point of the drawing to one "
                                 "point on paper.")));
    layout->addWidget(m_fitToPaper);
    layout->addWidget(explain(tr("Each page as large as the paper chosen under Properties allows, "
                                 "turned as the page is.")));
    layout->addStretch(1);
    // Comes after the buttons are laid out, when they already exclude each other.
    setFitToPaper(fitToPaper);
}

bool PrintScalingOptions::fitToPaper() const {
    return m_fitToPaper->isChecked();
}

// Checks the wanted button rather than clearing the other: Qt ignores unchecking the checked
// button of an exclusive group.
void PrintScalingOptions::setFitToPaper(bool fit) {
    (fit ? m_fitToPaper : m_actualSize)->setChecked(true);
}

} // namespace pictavo::viewer
