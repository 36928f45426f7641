// Go ▸ Go to Page…: a page-number entry in the status bar ("3" of 9). Enter goes to the page typed; a
// number that is not a page is refused there, and the entry stays for another try. Escape leaves it.
#pragma once

#include <QWidget>

#include <cstddef>
#include <optional>

class QLabel;
class QLineEdit;

namespace pictavo::viewer {

class GoToPageField : public QWidget {
    Q_OBJECT
  public:
    explicit GoToPageField(QWidget* parent = nullptr);

    // The 0-based page that text names among count pages, or nothing when it names none.
    static std::optional<std::size_t> pageIndex(const QString& text, std::size_t count);

    // Shows the entry on the page in view, its number selected.
    void open(std::size_t current, std::size_t count);
    QLineEdit* field() const { return m_field; }
    QString message() const;

  signals:
    void pageChosen(std::size_t index);
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void submit();
    void leave();

    QLineEdit* m_field;
    QLabel* m_count;
    QLabel* m_message;
    std::size_t m_pages = 0;
};

} // namespace pictavo::viewer
