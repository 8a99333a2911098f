// Turns a Markdown manual into a PDF file at build time:
//   make-manual <manual.md> <manual.pdf> [title] [--images=<folder>]
// Runs on the offscreen platform; images named in the text are looked up
// beside the source, then in the images folder, and fitted to the page width.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>

namespace {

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
    if (args.size() < 3)
        return Fail(QStringLiteral("usage: make-manual <manual.md> <manual.pdf> [title]"));
    const QString source = args.at(1);
    const QString target = args.at(2);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    const QString text = QString::fromUtf8(in.readAll());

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
    const QString title = args.size() > 3 ? args.at(3) : QFileInfo(target).completeBaseName();
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);

    // Written beside the target first, so that a failed run leaves no half file.
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velkor Caliprog"));
        writer.setResolution(300);
        // QTextDocument::print lays the text out in points on the page.
        const QSizeF page = writer.pageLayout().paintRect(QPageLayout::Point).size();
        doc.setPageSize(page);
        FitImages(doc, page.width());
        doc.print(&writer);
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return Fail(QStringLiteral("cannot write %1").arg(target));
    return 0;
}
