// The print dialog's own tab for a drawing: each sheet the size of its page, or each page fitted to the
// paper chosen in the dialog.
#pragma once

#include <QWidget>

class QRadioButton;

namespace pictavo::viewer {

class PrintScalingOptions : public QWidget {
    Q_OBJECT
  public:
    explicit PrintScalingOptions(bool fitToPaper, QWidget* parent = nullptr);

    bool fitToPaper() const;
    void setFitToPaper(bool fit);

  private:
    QRadioButton* m_actualSize;
    QRadioButton* m_fitToPaper;
};

} // namespace pictavo::viewer
