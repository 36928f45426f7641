/*
 * Lays out the find bar and turns typing, buttons and keys into signals; it does no searching
 * itself. The owner listens to patternChanged, nextRequested and previousRequested, and hands the
 * outcome back through setStatus. Both ways of closing, the button and Escape, hide the bar first
 * and then emit closed(), so a listener finds it already hidden.
 */
#include "viewer/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace pictavo::viewer {

FindBar::FindBar(QWidget* parent) : QWidget(parent), m_field(new QLineEdit), m_status(new QLabel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    auto* label = new QLabel(tr("Find:"));
    label->setBuddy(m_field);
    m_field->setPlaceholderText(tr("Find in the drawing"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(220);
    // As long as anyone types; the search itself takes the first 10,000 characters.
    m_field->setMaxLength(100000);
    auto* previous = new QToolButton;
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(tr("Previous match (Shift+F3)"));
    auto* next = new QToolButton;
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(tr("Next match (F3)"));
    auto* close = new QToolButton;
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close the find bar (Escape)"));
    row->addWidget(label);
    row->addWidget(m_field);
    row->addWidget(previous);
    row->addWidget(next);
    // The status takes the spare width, which keeps the close button at the far end.
    row->addWidget(m_status, 1);
    row->addWidget(close);
    // textChanged also fires when the program sets or clears the text, not only on typing.
    connect(m_field, &QLineEdit::textChanged, this, &FindBar::patternChanged);
    connect(next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

QString FindBar::status() const {
    return m_status->text();
}

void FindBar::setStatus(const QString& status) {
    m_status->setText(status);
}

void FindBar::open() {
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // Selecting changes no text, so reopening the bar emits no patternChanged by itself.
    m_field->selectAll();
}

// Gets the keys that the focused field leaves unhandled. Those dealt with here return without
// calling QWidget, whose handler would pass them on to the parent.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    // Return is the main key, Enter the one on the number pad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier)
            emit previousRequested();
        else
            emit nextRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace pictavo::viewer
