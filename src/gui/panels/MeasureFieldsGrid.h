#pragma once

#include <QGroupBox>

class QLabel;

namespace caliprog::gui {

struct AppContext;
class ProgramDocument;
class SpreadGrid;

// The measure fields: one grid column per field, one row per property, and
// the line with the number of measurements the caliper can hold.
class MeasureFieldsGrid : public QGroupBox {
    Q_OBJECT
public:
    MeasureFieldsGrid(AppContext& context, ProgramDocument& document, QWidget* parent = nullptr);

    SpreadGrid* grid() const { return grid_; }
    QLabel* capacityLine() const { return capacityLine_; }

    void showColumn(int col);
    void showAll();
    void refreshCapacity();
    // The capacity line without a number (a new program).
    void clearCapacity();
    // Back to the first field (a program just opened).
    void scrollToFirstColumn();
    void applyTexts();
    // A cell still being typed in goes into the program now.
    void commitOpenEdit();
    // Puts the focus on a cell (col 1..30, row as MeasureRow).
    void focusCell(int col, int row);

signals:
    // The user edited or clicked the field's column.
    void columnTouched(int col);
    // The grid or one of its cell controls got the focus.
    void focusEntered();

private:
    void build();
    void cellEdited(int col, int row);
    void typePicked(int col);
    void typeCleared(int col);
    void listClicked(int col);
    void touched(int col);
    void showCapacityLine();

    AppContext& context_;
    ProgramDocument& document_;
    int rendering_ = 0;  // the cells are being set from the program
    bool capacityShown_ = false;  // the line holds a number, not only its text
    SpreadGrid* grid_;
    QLabel* capacityLine_;
};

}  // namespace caliprog::gui
