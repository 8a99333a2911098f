/*
 * Places Alt key marks ("&") into menu and button captions at run time. WithMnemonics strips any
 * existing marks, then gives each caption in turn the first position KeyPosition finds free. The
 * lower-case keys it picks are added to a shared taken string so later captions avoid them.
 * AssignMenuMnemonics does this for each menu level and returns the top-level keys;
 * AssignButtonMnemonics starts from keys such as MenuBarKeys gives, so buttons leave the menu
 * bar's keys free.
 */
#include "widgets/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

namespace caliprog::gui {

namespace {

const QChar kMark = QLatin1Char('&');

bool StartsWord(const QString& text, qsizetype i)
{
    return i == 0 || !text[i - 1].isLetterOrNumber();
}

// Where the caption's key goes, or -1: a word's first letter, else any
// letter, else a digit.
qsizetype KeyPosition(const QString& plain, const QString& taken)
{
    // Three passes in turn. For example, after "Open" takes o, "Options" finds no free word start,
    // so its second pass gives "O&ptions".
    for (int choice = 0; choice < 3; ++choice) {
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const QChar c = plain[i];
            const bool fits = choice == 0 ? c.isLetter() && StartsWord(plain, i)
                              : choice == 1 ? c.isLetter()
                                            : c.isDigit();
            // Keys are compared in lower case, so "S" and "s" count as the same key.
            if (fits && !taken.contains(c.toLower()))
                return i;
        }
    }
    return -1;
}

QString Escaped(QString plain)
{
    // A literal "&" is doubled so Qt shows it instead of taking it as a mark.
    return plain.replace(kMark, QStringLiteral("&&"));
}

}  // namespace

QString WithoutMnemonic(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&x" loses its mark, "&&" keeps one "&", and a lone "&" at the very end is kept as it
        // is.
        if (caption[i] == kMark && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

QChar MnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != kMark)
            continue;
        if (caption[i + 1] != kMark)
            return caption[i + 1].toLower();
        // Skips the second "&" of "&&" so it is not read as a mark.
        ++i;
    }
    return {};
}

QStringList WithMnemonics(const QStringList& captions, QString& taken)
{
    QStringList marked;
    for (const QString& caption : captions) {
        const QString plain = WithoutMnemonic(caption);
        const qsizetype at = KeyPosition(plain, taken);
        // A caption with nothing free is only escaped and gets no key.
        if (at < 0) {
            marked << Escaped(plain);
            continue;
        }
        taken += plain[at].toLower();
        marked << Escaped(plain.left(at)) + kMark + Escaped(plain.mid(at));
    }
    return marked;
}

QString AssignMenuMnemonics(QWidget* menuBarOrMenu)
{
    QList<QAction*> entries;
    QStringList captions;
    for (QAction* action : menuBarOrMenu->actions()) {
        // Separators and empty captions are left out, so entries and marked stay index-aligned.
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        entries << action;
        captions << action->text();
    }
    QString taken;
    const QStringList marked = WithMnemonics(captions, taken);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i]->setText(marked[i]);
        if (QMenu* submenu = entries[i]->menu())
            AssignMenuMnemonics(submenu);
    }
    return taken;
}

QString MenuBarKeys(const QWidget* widget)
{
    QString keys;
    // Only a menu bar that is a direct child of the widget's window counts; without one, no keys
    // are taken.
    if (const auto* bar = widget->window()->findChild<const QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (const QAction* action : bar->actions())
            if (const QChar key = MnemonicOf(action->text()); !key.isNull())
                keys += key;
    return keys;
}

void AssignButtonMnemonics(const QList<QAbstractButton*>& buttons, QString taken)
{
    QList<QAbstractButton*> ordered;
    for (QAbstractButton* button : buttons)
        if (!button->text().isEmpty())
            ordered << button;
    // stable_partition moves push buttons to the front and keeps the order within each group, so
    // commands pick their keys first.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const QAbstractButton* b) { return qobject_cast<const QPushButton*>(b) != nullptr; });
    QStringList captions;
    for (const QAbstractButton* button : ordered)
        captions << button->text();
    const QStringList marked = WithMnemonics(captions, taken);
    for (qsizetype i = 0; i < ordered.size(); ++i)
        ordered[i]->setText(marked[i]);
}

}  // namespace caliprog::gui
