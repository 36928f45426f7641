// The invitation to rate Pictavo that the batch window brings up when the queued-drawings total reaches
// one of its thresholds: a small panel beside the window, never modal.
#pragma once

#include <QDialog>

class QAbstractButton;
class QLabel;

namespace pictavo::batch {

class RatingPanel : public QDialog {
    Q_OBJECT

  public:
    explicit RatingPanel(QWidget* parent = nullptr);

    // Shows the total it thanks for.
    void setTotal(long long total);

    QAbstractButton* rateButton() const { return m_rateButton; }

  signals:
    // The rate button: the controller opens the rating page and hides the panel.
    void visitRatingPage();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* m_text = nullptr;
    QAbstractButton* m_rateButton = nullptr;
};

} // namespace pictavo::batch
