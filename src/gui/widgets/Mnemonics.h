#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace caliprog::gui {

// Alt+letter keys of menus and buttons, given here rather than written into
// the texts: the same texts are also messages, command-line and workbook
// words where an "&" does not belong, and a new or changed translation gets
// its keys, free of clashes among neighbours, without anyone placing them.

// A caption as it is shown: the key's mark gone, "&&" a plain "&".
QString WithoutMnemonic(const QString& caption);

// The caption's key in lower case, or a null character.
QChar MnemonicOf(const QString& caption);

// The captions, each marked with a key that is not in taken (lower case)
// nor given to an earlier one; the keys given are added to taken. A caption
// takes the first free letter that starts a word, else any free letter,
// else a free digit; one with nothing free gets no key. Marks already there
// are dropped first, so the same captions always get the same keys.
QStringList WithMnemonics(const QStringList& captions, QString& taken);

// Keys for the entries of a menu bar or a menu, and of every submenu in it.
// Returns the keys of the top level, which a window's buttons must leave.
QString AssignMenuMnemonics(QWidget* menuBarOrMenu);

// The keys the menu bar of the widget's window has taken: the window's
// buttons must leave them.
QString MenuBarKeys(const QWidget* widget);

// Keys for one window's buttons, that leave taken free; push buttons
// (the commands) choose before options and check boxes.
void AssignButtonMnemonics(const QList<QAbstractButton*>& buttons, QString taken = {});

}  // namespace caliprog::gui
