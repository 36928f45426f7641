// Which window a restorable informational window controller gives back for a restoration identifier.
// Linux desktops restore no windows on their own and Pictavo restores none at start-up, but the rule is
// kept so that a session manager (or a later start-up option) can ask for the windows by name.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace pictavo::app {

class WindowRestoration {
  public:
    // The identifier both the welcome and the intro controller answer to.
    static QString welcomeWindowIdentifier() { return QStringLiteral("WelcomeWindow"); }
    static bool restores(const QString& identifier) { return identifier == welcomeWindowIdentifier(); }

    // Receives the restored window (null when the identifier is not ours) and an error text (always
    // empty: an unknown identifier is not an error).
    using Completion = std::function<void(QWidget* window, const QString& error)>;
};

} // namespace pictavo::app
