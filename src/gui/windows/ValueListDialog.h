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
    void SetLindex(int listNumber);
    int listNumber() const { return lindex_; }

    SpreadGrid* list() const { return sprHlist_; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    QPushButton* loadButton() const { return cmdLoad_; }
    QPushButton* saveButton() const { return cmdSave_; }
    QMenu* popupMenu() const { return mnuFile_; }

    void loadList();
    void saveList();

private:
    void onOk();

    AppContext& context_;
    CaliperProgram& program_;
    int lindex_ = 1;
    SpreadGrid* sprHlist_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdLoad_;
    QPushButton* cmdSave_;
    QMenu* mnuFile_;
    QAction* mnuFileLoad_;
    QAction* mnuFileSave_;
};

}  // namespace caliprog::gui
