#pragma once

// Helpers for driving real windows offscreen. Header-only so that the core
// tests need no widgets.

#include "AppContext.h"
#include "app/MemorySettingsStore.h"
#include "dialogs/ScriptedDialogs.h"
#include "widgets/SpreadGrid.h"
#include "windows/EditorWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace caliprog::test {

// The editor window shown and active, its dialogs answered by the test.
struct Editor {
    MemorySettingsStore store;
    gui::ScriptedDialogs dialogs;
    gui::AppContext context{store, dialogs, {}};
    gui::EditorWindow main{context};

    Editor()
    {
        main.show();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the editor window did not become active");
    }
    gui::SpreadGrid* grid() const { return main.measureFieldsGrid(); }
};

// Holds a thread pool, cut to one thread, until release(): work handed to
// it meanwhile waits, so that a test can act while a save is under way,
// whatever the machine's speed.
class HeldThreadPool {
public:
    explicit HeldThreadPool(QThreadPool& pool) : pool_(pool), threads_(pool.maxThreadCount())
    {
        pool_.setMaxThreadCount(1);
        pool_.start([this] { gate_.acquire(); });
    }
    ~HeldThreadPool()
    {
        release();
        pool_.waitForDone();
        pool_.setMaxThreadCount(threads_);
    }
    HeldThreadPool(const HeldThreadPool&) = delete;
    HeldThreadPool& operator=(const HeldThreadPool&) = delete;

    void release()
    {
        if (!released_)
            gate_.release();
        released_ = true;
    }

private:
    QThreadPool& pool_;
    QSemaphore gate_;
    int threads_;
    bool released_ = false;
};

// The grid row of a measure field's property.
inline int Row(caliprog::MeasureRow row)
{
    return static_cast<int>(row);
}

// Scripted dialogs that call afterSaveFile once a save dialog is answered,
// just before the save itself.
class HookedDialogs : public caliprog::gui::ScriptedDialogs {
public:
    std::function<void()> afterSaveFile;

    QString saveFile(QWidget* parent, caliprog::FileKind kind, const QString& title, const QString& filter,
                     const QString& proposedName) override
    {
        const QString answer = ScriptedDialogs::saveFile(parent, kind, title, filter, proposedName);
        if (afterSaveFile)
            afterSaveFile();
        return answer;
    }
};

// Runs `act` on the next modal window of the given class once it is shown
// (the window's exec() is running then). Polls, so that it can be set up
// before the call that opens the window.
template <typename Window>
void WhenModal(std::function<void(Window*)> act, int triesLeft = 500)
{
    QTimer::singleShot(10, [act = std::move(act), triesLeft] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            act(window);
            return;
        }
        if (triesLeft > 0)
            WhenModal<Window>(act, triesLeft - 1);
        else
            qWarning("WhenModal: no modal window of the expected class appeared");
    });
}

// The offscreen platform gives the activation back to no window when a
// pop-up or modal window closes; a desktop gives it to the window beneath.
inline void ReactivateAfterPopup(QWidget* window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Picks an entry of a drop-down as a user does: open the list, move to the
// entry, press Return.
inline void PickEntry(QComboBox* box, int index)
{
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex entry = view->model()->index(index, 0);
    view->scrollTo(entry);
    view->setCurrentIndex(entry);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    ReactivateAfterPopup(box->window());
}

// Types into a grid cell through its editor, started by the first key.
inline void TypeInCell(caliprog::gui::SpreadGrid* grid, int col, int row, const QString& text)
{
    grid->setFocus();
    grid->setActiveCell(col, row);
    QTest::keyClick(grid, text.at(0).toLatin1());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor && editor->parent() == grid->viewport(), "no cell editor opened");
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor on its next turn.
    const QPointer<QLineEdit> closing(editor);
    QTRY_VERIFY(!closing);
}

inline void TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

}  // namespace caliprog::test
