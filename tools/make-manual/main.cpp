// Turns a Markdown manual into a PDF file at build time:
//   make-manual <manual.md> <manual.pdf> <version> <headings.json> [--images=<folder>]
// The first level-1 heading is the manual's title: it goes on a title page,
// followed by the contents; every later page carries its number at the foot.
// headings.json lists the chapters and sections with their page indexes, for
// the bookmarks added afterwards (add_outline.py).
// Runs on the offscreen platform; images named in the text are looked up
// beside the source, then in the images folder, and fitted to the page width.

#include "ManualLayout.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("Velkor Caliprog");
constexpr qreal kFooterPoints = 24;

int Fail(const QString& why)
{
    std::fprintf(stderr, "make-manual: %s\n", qPrintable(why));
    return 1;
}

// Markdown images carry no size; a picture wider than the text would be cut.
void FitImages(QTextDocument& doc, qreal width)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QImage picture = resource.value<QImage>();
            if (picture.isNull() || picture.width() <= width)
                continue;
            image.setWidth(width);
            image.setHeight(picture.height() * width / picture.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// Takes the first "# " line out of the text and returns it as the title.
QString TakeTitle(QString& text)
{
    static const QRegularExpression heading(QStringLiteral("^# +(.+?) *$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = heading.match(text);
    if (!match.hasMatch())
        return {};
    text.remove(match.capturedStart(), match.capturedLength());
    return match.captured(1);
}

QFont Font(qreal points, qreal unitsPerPoint, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // In pixels: the painter is scaled to the text's units, not the printer's.
    font.setPixelSize(qRound(points * unitsPerPoint));
    font.setBold(bold);
    return font;
}

// "Contents" in the language of a manual, named by its file: pc-3000.md is German.
QString ContentsTitle(const QString& source)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("0"), QStringLiteral("Sisällys")},       {QStringLiteral("2000"), QStringLiteral("Índice")},
        {QStringLiteral("3000"), QStringLiteral("Inhalt")},      {QStringLiteral("4000"), QStringLiteral("Obsah")},
        {QStringLiteral("5000"), QStringLiteral("Содержание")},  {QStringLiteral("6000"), QStringLiteral("Table des matières")},
        {QStringLiteral("8000"), QStringLiteral("Sumário")},     {QStringLiteral("9000"), QStringLiteral("Spis treści")}};
    const QString base = QFileInfo(source).completeBaseName().section(QLatin1Char('-'), -1);
    return titles.value(base, QStringLiteral("Contents"));
}

void FillContents(QTextDocument& contents, const QString& title, const QList<Heading>& headings, int firstBodyPage)
{
    QTextCursor cursor(&contents);
    QTextBlockFormat titleFormat;
    titleFormat.setHeadingLevel(2);
    titleFormat.setBottomMargin(12);
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(16);
    titleChars.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(titleFormat);
    cursor.insertText(title, titleChars);
    const qreal width = contents.pageSize().width() - 2 * contents.documentMargin();
    for (const Heading& heading : headings) {
        QTextBlockFormat line;
        // Tab positions count from the indented margin.
        const qreal indent = (heading.level - 2) * 18;
        line.setLeftMargin(indent);
        line.setTabPositions({QTextOption::Tab(width - indent - 4, QTextOption::RightTab)});
        line.setTopMargin(heading.level == 2 ? 6 : 1);
        QTextCharFormat chars;
        chars.setFontWeight(heading.level == 2 ? QFont::Bold : QFont::Normal);
        cursor.insertBlock(line, chars);
        cursor.insertText(heading.title + QLatin1Char('\t') + QString::number(firstBodyPage + heading.page + 1));
    }
}

bool WriteHeadings(const QString& path, const QList<Heading>& headings, int firstBodyPage)
{
    QJsonArray list;
    for (const Heading& heading : headings)
        list.append(QJsonObject{{QStringLiteral("title"), heading.title},
                                {QStringLiteral("level"), heading.level - 1},
                                {QStringLiteral("page"), firstBodyPage + heading.page}});
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(list).toJson()) >= 0 && out.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // Pictures made at build time: taken from their folder when the source's has none.
    const QString imagesOption = QStringLiteral("--images=");
    QString images;
    for (const QString& arg : std::as_const(args))
        if (arg.startsWith(imagesOption))
            images = arg.mid(imagesOption.size());
    args.removeIf([&](const QString& arg) { return arg.startsWith(imagesOption); });
    if (args.size() != 5)
        return Fail(QStringLiteral("usage: make-manual <manual.md> <manual.pdf> <version> <headings.json> [--images=<folder>]"));
    const QString source = args.at(1);
    const QString target = args.at(2);
    const QString version = args.at(3);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    QString text = QString::fromUtf8(in.readAll());
    QString title = TakeTitle(text);
    if (title.isEmpty())
        title = QFileInfo(target).completeBaseName();

    QPdfWriter writer(target + QStringLiteral(".part"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 18, 20, 14), QPageLayout::Millimeter);
    writer.setTitle(title);
    writer.setCreator(kProgram);
    writer.setResolution(300);

    // The text is laid out in the screen's units, as QTextDocument measures
    // its fonts there; the painter scales them up to the printer's.
    const qreal unitsPerPoint = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72;
    const QSizeF paper = writer.pageLayout().paintRect(QPageLayout::Point).size() * unitsPerPoint;
    const QSizeF body(paper.width(), paper.height() - kFooterPoints * unitsPerPoint);

    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')));
    doc.setResourceProvider([images](const QUrl& url) -> QVariant {
        const QString made = QDir(images).filePath(url.fileName());
        if (images.isEmpty() || QFileInfo::exists(url.toLocalFile()) || !QFileInfo::exists(made))
            return {};
        return QImage(made);
    });
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(text);
    doc.setPageSize(body);
    FitImages(doc, body.width() - 2 * doc.documentMargin());
    KeepHeadingsWithText(doc);
    const QList<Heading> headings = FindHeadings(doc);

    // The contents' own length decides where the chapters' pages start.
    QTextDocument contents;
    contents.setDefaultFont(doc.defaultFont());
    contents.setPageSize(body);
    const QString contentsTitle = ContentsTitle(source);
    FillContents(contents, contentsTitle, headings, 0);
    const int firstBodyPage = 1 + contents.pageCount();
    contents.clear();
    FillContents(contents, contentsTitle, headings, firstBodyPage);

    {
        QPainter painter(&writer);
        painter.scale(writer.resolution() / (72 * unitsPerPoint), writer.resolution() / (72 * unitsPerPoint));
        painter.setFont(Font(22, unitsPerPoint, true));
        painter.drawText(QRectF(0, paper.height() / 4, paper.width(), paper.height() / 4),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title);
        painter.setFont(Font(13, unitsPerPoint));
        painter.drawText(QRectF(0, paper.height() / 2 + 12 * unitsPerPoint, paper.width(), paper.height() / 4),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("%1 %2").arg(kProgram, version));

        int number = 1;
        const auto printPages = [&](QTextDocument& part) {
            for (int page = 0; page < part.pageCount(); ++page) {
                writer.newPage();
                ++number;
                PaintPage(painter, part, page);
                painter.setFont(Font(9, unitsPerPoint));
                painter.drawText(QRectF(0, body.height(), paper.width(), paper.height() - body.height()),
                                 Qt::AlignHCenter | Qt::AlignBottom, QString::number(number));
            }
        };
        printPages(contents);
        printPages(doc);
    }
    if (!WriteHeadings(args.at(4), headings, firstBodyPage))
        return Fail(QStringLiteral("cannot write %1").arg(args.at(4)));
    // Written beside the target first, so that a failed run leaves no half file.
    QFile::remove(target);
    if (!QFile::rename(target + QStringLiteral(".part"), target))
        return Fail(QStringLiteral("cannot write %1").arg(target));
    return 0;
}
