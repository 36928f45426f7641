// The find bar below a viewer window's drawing (Edit ▸ Find): the words to find, the next and previous
// match, where the current match is among all ("3 of 12", "Not found"). Escape closes it.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace pictavo::viewer {

class FindBar : public QWidget {
    Q_OBJECT
  public:
    explicit FindBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QString status() const;
    void setStatus(const QString& status);
    // Shows the bar with its words selected, ready to type over.
    void open();

  signals:
    void patternChanged(const QString& pattern);
    void nextRequested();
    void previousRequested();
    void closed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLineEdit* m_field;
    QLabel* m_status;
};

} // namespace pictavo::viewer
