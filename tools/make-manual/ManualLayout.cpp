#include "ManualLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kLinesKeptWithHeading = 3;

int PageAt(const QTextDocument& doc, qreal y)
{
    return static_cast<int>(std::floor(y / doc.pageSize().height()));
}

qreal BlockTop(const QTextDocument& doc, const QTextBlock& block)
{
    return doc.documentLayout()->blockBoundingRect(block).top();
}

// Where the first few lines of what follows a heading end. A table is
// measured as a whole from its top: its cells lie in their own frames.
qreal BottomOfStart(const QTextDocument& doc, const QTextBlock& next)
{
    const qreal wanted = kLinesKeptWithHeading * QFontMetricsF(doc.defaultFont()).lineSpacing();
    if (QTextTable* table = QTextCursor(next).currentTable()) {
        const QRectF frame = doc.documentLayout()->frameBoundingRect(table);
        return frame.top() + std::min(frame.height(), wanted);
    }
    const QTextLayout* layout = next.layout();
    if (layout->lineCount() == 0)
        return BlockTop(doc, next);
    // Lines pushed past a page break carry their new place in y().
    qreal bottom = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        bottom = layout->position().y() + line.y() + line.height();
        if (line.y() + line.height() >= wanted)
            break;
    }
    return bottom;
}

}  // namespace

void KeepHeadingsWithText(QTextDocument& doc)
{
    // Each move shifts everything after it, so the headings are checked in
    // order against the layout as it stands after the earlier moves.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || !block.next().isValid())
            continue;
        const qreal top = BlockTop(doc, block);
        if (PageAt(doc, top) == PageAt(doc, BottomOfStart(doc, block.next()) - 0.5))
            continue;
        if (top - PageAt(doc, top) * doc.pageSize().height() < doc.documentMargin() + 1)
            continue;  // already at the top of a page: moving would not help
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
        // The layout only redoes the changed block in place, leaving the
        // blocks after tables unpainted; setting the page size lays out all.
        const QSizeF page = doc.pageSize();
        doc.setPageSize(QSizeF());
        doc.setPageSize(page);
    }
}

QList<Heading> FindHeadings(const QTextDocument& doc)
{
    QList<Heading> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 2 || level == 3)
            headings.append({block.text().trimmed(), level, PageAt(doc, BlockTop(doc, block))});
    }
    return headings;
}

void PaintPage(QPainter& painter, QTextDocument& doc, int page)
{
    const QSizeF size = doc.pageSize();
    const QRectF view(0, page * size.height(), size.width(), size.height());
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    painter.translate(0, -view.top());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}
