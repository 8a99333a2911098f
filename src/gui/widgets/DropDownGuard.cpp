#include "widgets/DropDownGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace caliprog::gui {

void MakeDropDownDeliberate(QComboBox* box)
{
    // A wheel passing over it must not take the focus either.
    box->setFocusPolicy(Qt::StrongFocus);
}

bool GuardClosedDropDown(QComboBox* box, QEvent* event, const std::function<void(int step)>& moveOn)
{
    // The type first: asking for the list makes it, and making it sends events.
    if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress)
        return false;
    if (box->view()->isVisible())
        return false;
    if (event->type() == QEvent::Wheel) {
        // Ignored, it travels on to the parents: the grid or area around scrolls.
        event->ignore();
        return true;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (key->modifiers() & Qt::AltModifier)
            box->showPopup();
        else
            moveOn(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moveOn(key->key() == Qt::Key_PageUp ? -1 : 1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Space:
        return false;  // opens the list
    default:
        break;
    }
    // A letter would pick the first entry that starts with it.
    return !key->text().isEmpty() && key->text().at(0).isPrint()
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace caliprog::gui
