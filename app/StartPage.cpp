/*
 * Turns the text given to --page into a page number, answering page 1 with a warning when it does
 * not parse or is below 1.
 */
#include "app/StartPage.h"

#include <QObject>

namespace pictavo::app {

StartPage startPageFromOption(const QString& value) {
    bool ok = false;
    const qlonglong number = value.trimmed().toLongLong(&ok);
    if (!ok)
        return {1, QObject::tr("--page %1 is not a page number; opening at page 1").arg(value)};
    if (number < 1)
        return {1, QObject::tr("--page %1: pages are numbered from 1; opening at page 1").arg(value)};
    return {static_cast<std::size_t>(number), {}};
}

} // namespace pictavo::app
