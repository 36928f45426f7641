/*
 * Keeps the text of one drawing beside the drawing, and tells where a piece of text lies and what
 * it says. setDrawing and startSearch each take a new m_generation, hand work to a pool thread and
 * post the outcome to the GUI thread, where it counts only if that number still stands. The
 * workers touch no members, only copies and shared pointers. Geometry runs through two opposite
 * conversions: matchRect from page to view, pagePoint from view to page.
 */
#include "viewer/DrawingText.h"

#include "render/Drawing.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace pictavo::viewer {

namespace {

// The code points [from, to) of UTF-8 text.
QString characters(const std::string& text, std::size_t from, std::size_t to) {
    // UTF-32 makes from and to count code points; a QString index would count a character beyond
    // 16 bits twice. Lowering from first keeps clamp's bounds in order: [8, 12) of 10 points gives
    // the last two, [12, 15) gives nothing.
    const QString all = QString::fromUtf8(text);
    const std::u32string points = all.toStdU32String();
    from = std::min(from, points.size());
    to = std::clamp(to, from, points.size());
    return QString::fromStdU32String(points.substr(from, to - from));
}

} // namespace

DrawingText::DrawingText(QObject* parent) : QObject(parent) {}

// A running search is told to stop through the flag it co-owns; a running read goes on to its end,
// and its answer is dropped because self is null by then.
DrawingText::~DrawingText() {
    if (m_cancel)
        m_cancel->store(true);
}

void DrawingText::setDrawing(std::shared_ptr<const render::Drawing> drawing) {
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    m_drawing = std::move(drawing);
    m_text.reset();
    m_search.reset();
    m_result = {};
    if (!m_drawing)
        return;
    const unsigned generation = m_generation;
    QPointer<DrawingText> self(this);
    (void)QtConcurrent::run([self, generation, data = m_drawing->xhtmlData()] {
        auto text = std::make_shared<document::PageText>();
        std::string error;
        text->read(*data, error); // a text that cannot be read has no page: nothing to find
        auto search = std::make_shared<const document::TextSearch>(*text);
        // Posted to the application object, since this one may be destroyed on the GUI thread
        // while the worker runs; self is looked at only over there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, text = std::shared_ptr<const document::PageText>(std::move(text)), search] {
                if (!self || self->m_generation != generation)
                    return;
                // Set together, so that m_text and m_search are either both null or both there.
                self->m_text = text;
                self->m_search = search;
                emit self->ready();
                // setDrawing leaves m_pattern alone, so words from before are looked for in the
                // new drawing too.
                if (!self->m_pattern.isEmpty())
                    self->startSearch();
            },
            Qt::QueuedConnection);
    });
}

void DrawingText::find(const QString& pattern) {
    m_pattern = pattern;
    startSearch();
}

void DrawingText::startSearch() {
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    m_result = {};
    // With no words or no text the empty result is announced at once, before the caller's own call
    // returns.
    if (m_pattern.isEmpty() || !m_search) {
        emit searched();
        return;
    }
    // A fresh flag for each search: setting the old one back to false could revive the search it
    // had stopped.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const unsigned generation = m_generation;
    QPointer<DrawingText> self(this);
    (void)QtConcurrent::run(
        [self, generation, search = m_search, cancel = m_cancel, pattern = m_pattern.toStdString()] {
            auto result = search->find(pattern, cancel.get());
            if (result.cancelled)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, result = std::move(result)]() mutable {
                    // The flag can be set after the search has finished but before this runs, so
                    // the number is compared as well.
                    if (!self || self->m_generation != generation)
                        return;
                    self->m_result = std::move(result);
                    emit self->searched();
                },
                Qt::QueuedConnection);
        });
}

Rect DrawingText::matchRect(const document::TextMatch& match) const {
    if (!m_text || !m_drawing || match.page >= m_text->pageCount() || match.page >= m_drawing->pageCount())
        return {};
    const auto& objects = m_text->pages()[match.page].objects;
    if (match.object >= objects.size())
        return {};
    const Rect box = objects[match.object].characterBox(match.line, match.from, match.to).bounds();
    // Page units to the view's: the page's shown part lies at its frame.
    const Rect shown = m_drawing->pageContentBox(match.page);
    const Rect frame = m_drawing->pageFrame(match.page);
    // An empty content box gives scale 1 instead of a division by zero. With shown at x 100, 200
    // wide, and the frame at x 10, 400 wide, sx is 2: a box at x 150, 30 wide, lands at x 110, 60
    // wide.
    const double sx = shown.width > 0 ? frame.width / shown.width : 1;
    const double sy = shown.height > 0 ? frame.height / shown.height : 1;
    return {frame.x + (box.x - shown.x) * sx, frame.y + (box.y - shown.y) * sy, box.width * sx,
            box.height * sy};
}

QString DrawingText::pageText(std::size_t page) const {
    if (!m_text || page >= m_text->pageCount())
        return {};
    QString text = QString::fromUtf8(m_text->pages()[page].plainText());
    // Takes off one newline at most; blank lines before it stay.
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

QString DrawingText::matchText(const document::TextMatch& match) const {
    if (!m_text || match.page >= m_text->pageCount())
        return {};
    const auto& objects = m_text->pages()[match.page].objects;
    if (match.object >= objects.size() || match.line >= objects[match.object].lines.size())
        return {};
    return characters(objects[match.object].lines[match.line].text, match.from, match.to);
}

bool DrawingText::pageHasText(std::size_t page) const {
    return m_text && page < m_text->pageCount() && !m_text->pages()[page].empty();
}

document::PagePoint DrawingText::pagePoint(std::size_t page, QPointF point) const {
    if (!m_drawing || page >= m_drawing->pageCount())
        return {point.x(), point.y()};
    // The view's units to the page's: the way matchRect goes, backwards.
    const Rect shown = m_drawing->pageContentBox(page);
    const Rect frame = m_drawing->pageFrame(page);
    // Undoes the scale of matchRect: with its numbers of 200 over 400, x 110 in the view is 100 +
    // 100 * 0.5 = 150 on the page.
    const double sx = frame.width > 0 && shown.width > 0 ? shown.width / frame.width : 1;
    const double sy = frame.height > 0 && shown.height > 0 ? shown.height / frame.height : 1;
    return {shown.x + (point.x() - frame.x) * sx, shown.y + (point.y() - frame.y) * sy};
}

document::TextSelection DrawingText::selectionBetween(std::size_t pageA, QPointF a, std::size_t pageB,
                                                      QPointF b) const {
    if (!m_text)
        return {};
    // Each end is converted with its own page, as two pages have different frames.
    return document::TextSelection::between(*m_text, pageA, pagePoint(pageA, a), pageB, pagePoint(pageB, b));
}

std::vector<Rect> DrawingText::selectionRects(const document::TextSelection& selection) const {
    std::vector<Rect> rects;
    if (!m_text)
        return rects;
    // A piece that matchRect cannot place still adds an empty Rect to the list.
    for (const document::TextMatch& piece : selection.pieces(*m_text, kMaxHighlights))
        rects.push_back(matchRect(piece));
    return rects;
}

QString DrawingText::selectionText(const document::TextSelection& selection) const {
    return m_text ? QString::fromUtf8(selection.text(*m_text)) : QString();
}

bool DrawingText::isOnText(std::size_t page, QPointF point) const {
    return m_text && document::TextSelection::isOnText(*m_text, page, pagePoint(page, point));
}

} // namespace pictavo::viewer
