// Page layout of a manual: headings kept with their text, where each
// heading lands, and the pages painted with their numbers.
#pragma once

#include <QList>
#include <QString>

class QPainter;
class QTextDocument;

struct Heading {
    QString title;
    int level = 0;
    int page = 0;  // counted from 0 within the document it was found in
};

// Moves a heading to the next page when its following text would start on
// another page. Needs the document's page size set.
void KeepHeadingsWithText(QTextDocument& doc);

// The level 2 and 3 headings (the chapters and their sections) in order.
QList<Heading> FindHeadings(const QTextDocument& doc);

// Paints one page of a paginated document at the painter's origin, clipped to the page.
void PaintPage(QPainter& painter, QTextDocument& doc, int page);
