/*
 * Asks for a page number and emits it as a 0-based index. open stores the page count that submit
 * checks against; a valid number emits pageChosen and closes the entry, a wrong one leaves it open
 * with a message. Escape or losing the focus closes it without choosing a page.
 */
#include "viewer/GoToPageField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace pictavo::viewer {

GoToPageField::GoToPageField(QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit), m_count(new QLabel), m_message(new QLabel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(tr("Page"));
    label->setBuddy(m_field);
    m_field->setMaxLength(9);
    m_field->setFixedWidth(m_field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_field->setAlignment(Qt::AlignRight);
    // The filter sees the field's keys and focus changes before the field does.
    m_field->installEventFilter(this);
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));
    row->addWidget(label);
    row->addWidget(m_field);
    row->addWidget(m_count);
    row->addWidget(m_message, 1);
    connect(m_field, &QLineEdit::returnPressed, this, &GoToPageField::submit);
    // textEdited fires only for the user's own edits, so the message stays until the next try
    // begins.
    connect(m_field, &QLineEdit::textEdited, m_message, &QLabel::clear);
}

std::optional<std::size_t> GoToPageField::pageIndex(const QString& text, std::size_t count) {
    bool ok = false;
    const qulonglong number = text.trimmed().toULongLong(&ok);
    // Checked before 1 is taken off, so 0 cannot wrap round. Of 9 pages, " 3 " gives index 2,
    // while "0", "10" and "abc" give nothing; with a count of 0 every number is refused.
    if (!ok || number < 1 || number > count)
        return std::nullopt;
    return static_cast<std::size_t>(number - 1);
}

void GoToPageField::open(std::size_t current, std::size_t count) {
    m_pages = count;
    m_count->setText(tr("of %1").arg(count));
    m_message->clear();
    m_field->setText(QString::number(current + 1));
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

QString GoToPageField::message() const {
    return m_message->text();
}

void GoToPageField::submit() {
    const auto index = pageIndex(m_field->text(), m_pages);
    if (!index) {
        m_message->setText(m_pages == 1 ? tr("There is only page 1")
                                        : tr("Type a page from 1 to %1").arg(m_pages));
        m_field->selectAll();
        return;
    }
    emit pageChosen(*index);
    leave();
}

void GoToPageField::leave() {
    hide();
    emit closed();
}

bool GoToPageField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        leave();
        // Escape is used up here and goes no further.
        return true;
    }
    // The focus event itself still reaches the field. isVisible() keeps an entry already hidden
    // from emitting closed() a second time.
    if (watched == m_field && event->type() == QEvent::FocusOut && isVisible())
        leave();
    return QWidget::eventFilter(watched, event);
}

} // namespace pictavo::viewer
