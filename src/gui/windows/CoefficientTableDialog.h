#pragma once

#include "calc/CubicTable.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace caliprog::gui {

struct AppContext;
class CubicKeyDelegate;

// The coefficient table dialog: the cubic coefficients by diameter class
// and cubing form, to check and edit before an inventory, and to save.
// Its texts are fixed Spanish texts.
class CoefficientTableDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the table from the file (the user's cubic.val); a file that
    // cannot be read is reported and leaves the grid empty.
    CoefficientTableDialog(AppContext& context, const QString& path, QWidget* parent = nullptr);

    // Shows the window modally; true when it was left with "Ok". The window
    // stays loaded either way, with the texts as they were left.
    bool showModal();
    bool accepted() const { return accepted_; }

    // The grid's current texts, edits included, saved or not.
    CubicTable table() const;

    QTableWidget* grid() const { return coefficientGrid_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* backButton() const { return backButton_; }
    QPushButton* saveButton() const { return saveButton_; }

    // The keys typing into the grid accepts: digits, Backspace, Tab,
    // code 11, Enter, ",", "-" and ".".
    static bool acceptsKey(QChar key);

private:
    void load();
    void onOk();
    void onBack();
    void onSave();
    void commitEdit();

    AppContext& context_;
    QString path_;
    bool accepted_ = false;
    QLabel* captionLabel_;
    QLabel* formsHeading_;
    QTableWidget* coefficientGrid_;
    CubicKeyDelegate* delegate_;
    QPushButton* backButton_;
    QPushButton* okButton_;
    QPushButton* saveButton_;
};

}  // namespace caliprog::gui
