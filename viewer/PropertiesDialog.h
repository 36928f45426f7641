// File ▸ Properties: what an open drawing is, as document viewers show it. General: the file (name,
// folder, size, modified), the CorelDRAW version that saved it, its pages with their sizes (in the units of
// the user's locale) and orientations, its images. Fonts: each family, what draws it here, and whether that
// is the face itself, a metric-compatible one, a similar one or a fallback. Not modal; Escape or Close
// closes it.
#pragma once

#include "document/DrawingProperties.h"

#include <QDialog>

class QLabel;
class QTabWidget;
class QTreeWidget;

namespace pictavo::viewer {

class PropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    PropertiesDialog(const document::DrawingProperties& properties, document::LengthUnit unit,
                     QWidget* parent = nullptr);

    // The units of the user's locale: millimetres unless it measures in inches.
    static document::LengthUnit localeUnit();

    // What the window shows, for tests: the value beside a label of the General page ("Pages"), empty
    // when there is no such row.
    QString value(const QString& label) const;
    QTreeWidget* pageSizes() const { return m_pageSizes; }
    QTreeWidget* fonts() const { return m_fonts; }
    QTabWidget* tabs() const { return m_tabs; }

    // The words the Fonts page uses for how near a face comes.
    static QString matchText(fonts::FontMatch match);

  private:
    QWidget* generalPage(const document::DrawingProperties& properties, document::LengthUnit unit);
    QWidget* fontsPage(const document::DrawingProperties& properties);

    QTabWidget* m_tabs;
    QTreeWidget* m_pageSizes = nullptr;
    QTreeWidget* m_fonts = nullptr;
    std::vector<std::pair<QString, QWidget*>> m_values;
};

} // namespace pictavo::viewer
