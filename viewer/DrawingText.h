// The text of the drawing a window shows, for finding and copying: read from the converted text off the
// GUI thread once the drawing is there, and searched off it too. Where a match lies on screen is taken
// from the line's estimated extent (PageText), placed by the page's frame in the view.
#pragma once

#include "base/Rect.h"
#include "document/PageText.h"
#include "document/TextSearch.h"
#include "document/TextSelection.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace pictavo::render {
class Drawing;
}

namespace pictavo::viewer {

class DrawingText : public QObject {
    Q_OBJECT
  public:
    // A search stops marking matches on the drawing here (the count goes on up to the search's limit).
    static constexpr std::size_t kMaxHighlights = 5000;

    explicit DrawingText(QObject* parent = nullptr);
    ~DrawingText() override;

    // Starts reading the drawing's text (null forgets it); ready() follows.
    void setDrawing(std::shared_ptr<const render::Drawing> drawing);
    bool isReady() const { return m_text != nullptr; }
    const document::PageText* text() const { return m_text.get(); }

    // Starts a search for pattern (an empty one clears); a newer search replaces an older still running.
    // searched() follows, also when the text is not read yet: then once it is.
    void find(const QString& pattern);
    const QString& pattern() const { return m_pattern; }
    const document::TextSearch::Result& result() const { return m_result; }

    // A match's box in the document view's units, and a page's or a match's plain text.
    Rect matchRect(const document::TextMatch& match) const;
    QString pageText(std::size_t page) const;
    QString matchText(const document::TextMatch& match) const;
    bool pageHasText(std::size_t page) const;

    // Selecting: what a drag between two points of the document view (before their pages are turned)
    // selects, its marks (as matches are marked, at most kMaxHighlights of them) and its text; and whether
    // there is text under a point.
    document::TextSelection selectionBetween(std::size_t pageA, QPointF a, std::size_t pageB,
                                             QPointF b) const;
    std::vector<Rect> selectionRects(const document::TextSelection& selection) const;
    QString selectionText(const document::TextSelection& selection) const;
    bool isOnText(std::size_t page, QPointF point) const;

  signals:
    void ready();
    void searched();

  private:
    void startSearch();
    // A point of the document view on page, in that page's own units.
    document::PagePoint pagePoint(std::size_t page, QPointF point) const;

    std::shared_ptr<const render::Drawing> m_drawing;
    std::shared_ptr<const document::PageText> m_text;
    std::shared_ptr<const document::TextSearch> m_search;
    QString m_pattern;
    document::TextSearch::Result m_result;
    // Bumped by every new drawing and search: a late answer to an older one is dropped.
    unsigned m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace pictavo::viewer
