#include "viewer/PlainAlert.h"

#include <QLabel>

namespace pictavo::viewer {

QMessageBox* PlainAlert::make(QMessageBox::Icon icon, const QString& text, const QString& informativeText,
                              QWidget* parent) {
    auto* alert = new QMessageBox(icon, QObject::tr("Pictavo"), text, QMessageBox::Ok, parent);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(informativeText);
    // setTextFormat reaches the main text only: the informative text has a label of its own.
    for (QLabel* label : alert->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return alert;
}

} // namespace pictavo::viewer
