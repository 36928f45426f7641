/*
 * Finds a shipped HTML page on disk and fills in its web addresses from the shared settings store;
 * html() gets the file through path() and returns an empty string when the page is not found or
 * cannot be opened, which callers test to show their own text.
 */
#include "app/LocalPages.h"

#include "settings/SettingsKeys.h"
#include "settings/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace pictavo::app {

QString LocalPages::path(const QString& name) {
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/pictavo/pages/" + name;
    if (QFileInfo(installed).isFile())
        return QFileInfo(installed).canonicalFilePath();
#ifdef PICTAVO_BUILD_SHARE_DIR
    const QString built = QStringLiteral(PICTAVO_BUILD_SHARE_DIR) + "/pages/" + name;
    if (QFileInfo(built).isFile())
        return built;
#endif
    return {};
}

QString LocalPages::html(const QString& name) {
    QFile file(path(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    settings::UserDefaults& store = settings::UserDefaults::standardUserDefaults();
    store.registerDefaultsFile();
    for (const settings::KeyInfo& key : settings::kAllKeys) {
        if (!key.name.ends_with("URL"))
            continue;
        // A key called SomeURL, for instance, would fill @SomeURL@ in the page.
        const QString placeholder = '@' + QString::fromUtf8(key.name.data(), key.name.size()) + '@';
        // An address that is not set becomes #, which leads nowhere outside the page; escaping
        // keeps the value from breaking the markup.
        if (text.contains(placeholder))
            text.replace(placeholder,
                         QString::fromStdString(store.stringForKey(key.name).value_or("#")).toHtmlEscaped());
    }
    return text;
}

} // namespace pictavo::app
