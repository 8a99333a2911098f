#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace caliprog {
struct CaliperProgram;
}

namespace caliprog::gui {

struct AppContext;
class SpreadGrid;

// The value list editor: the 20 items of one field's list, stored on OK,
// loaded from and saved to .LST files.
class ValueListDialog : public QDialog {
    Q_OBJECT
public:
    ValueListDialog(AppContext& context, CaliperProgram& program, QWidget* parent = nullptr);

    // Characters an item cell takes as the user types: 10 for a header
    // field's list, 8 for a measure field's.
    void setTypingLimit(int maxLength);
    // The list (1..55) being edited; its items, trimmed, fill the rows.
    void setListNumber(int listNumber);
    int listNumber() const { return listNumber_; }
    // The field the list belongs to: the window's title and the proposed
    // name of a saved list file.
    void setFieldName(const QString& name);

    SpreadGrid* list() const { return itemsGrid_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* loadButton() const { return loadButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QMenu* popupMenu() const { return popupMenu_; }

    void loadList();
    void saveList();

private:
    void onOk();

    AppContext& context_;
    CaliperProgram& program_;
    int listNumber_ = 1;
    int typingLimit_ = 0;
    QString fieldName_;
    SpreadGrid* itemsGrid_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* loadButton_;
    QPushButton* saveButton_;
    QMenu* popupMenu_;
    QAction* loadAction_;
    QAction* saveAction_;
};

}  // namespace caliprog::gui
