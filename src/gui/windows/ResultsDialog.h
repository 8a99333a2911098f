#pragma once

#include "transfer/ResultGrid.h"

#include <QDialog>

class QPrinter;
class QPushButton;
class QTableView;

namespace caliprog::gui {

struct AppContext;
class ResultGridModel;

// The results dialog: a grid of texts to look at, print and save as a
// fixed-width text file. The caller fills it and sets its caption.
class ResultsDialog : public QDialog {
    Q_OBJECT
public:
    ResultsDialog(AppContext& context, QWidget* parent = nullptr);
    ~ResultsDialog() override;

    void setGrid(ResultGrid grid);
    const ResultGrid& grid() const;
    // For callers that work in the grid while the window is hidden; the view
    // follows at the next setGrid() or refresh().
    ResultGrid& grid();
    void refresh();
    // The data file the results come from: Save as proposes a name after it.
    // It also offers the stand view of that file.
    void setSourceFile(const QString& path);
    // Offers the stand view of a transfer at hand (one just received).
    void setStandTransfer(const QByteArray& transfer);

    QTableView* gridView() const { return gridView_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* standButton() const { return standButton_; }

signals:
    // Once for every copy printed; each copy is a print job of its own.
    void gridPrinted();

private:
    void onPrint();
    void onSave();
    bool printGrid(QPrinter& printer);

    AppContext& context_;
    QString sourceFile_;
    QByteArray standTransfer_;
    ResultGridModel* model_;
    QTableView* gridView_;
    QPushButton* printButton_;
    QPushButton* saveButton_;
    QPushButton* closeButton_;
    QPushButton* standButton_;
};

}  // namespace caliprog::gui
