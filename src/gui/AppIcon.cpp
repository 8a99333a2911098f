#include "AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace caliprog::gui {

QIcon WorkbenchIcon()
{
    // Drawn here rather than left to the SVG icon plugin, which a system
    // may lack: the renderer is a library the program links.
    QSvgRenderer renderer(QStringLiteral(":/icons/caliprog.svg"));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace caliprog::gui
