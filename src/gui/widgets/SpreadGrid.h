#pragma once

#include "widgets/CharacterFilter.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <optional>

class QComboBox;
class QPushButton;

namespace caliprog::gui {

// A fixed grid of cells with a type each: text cells with a typing limit
// and a character class, drop-down list cells and push-button cells; per
// cell a background, a lock and a text. Cells are addressed (column, row)
// from 1, as the headings number them.
class SpreadGrid : public QTableWidget {
    Q_OBJECT
public:
    SpreadGrid(int columns, int rows, QWidget* parent = nullptr);

    void setTextCell(int col, int row, int maxLength, CharClass charClass);
    void setDropDownCell(int col, int row, const QStringList& entries);
    void setButtonCell(int col, int row);

    void setText(int col, int row, const QString& text);
    QString text(int col, int row) const;
    void setLocked(int col, int row, bool locked);
    bool isLocked(int col, int row) const;
    void setBackground(int col, int row, const QColor& colour);
    QColor background(int col, int row) const;
    void setTypingLimit(int col, int row, int maxLength);
    int typingLimit(int col, int row) const;

    // -1 when nothing is picked.
    void setDropDownIndex(int col, int row, int index);
    int dropDownIndex(int col, int row) const;
    QComboBox* dropDown(int col, int row) const;

    void setButton(int col, int row, const QString& caption, const QColor& colour);
    QPushButton* button(int col, int row) const;

    // One step over a block of cells, as the grid's block mode does it.
    struct BlockStep {
        std::optional<QColor> background;
        std::optional<bool> locked;
        bool clearText = false;
    };
    void applyBlock(int col1, int row1, int col2, int row2, const BlockStep& step);

    void setActiveCell(int col, int row);
    // A cell still being typed in takes its text now, as if Return ended it.
    void commitOpenEdit();
    int activeColumn() const { return currentColumn() + 1; }
    int activeRow() const { return currentRow() + 1; }

signals:
    // The user changed a text cell.
    void cellEdited(int col, int row);
    // The user clicked a cell.
    void cellTouched(int col, int row);
    void buttonClicked(int col, int row);
    void dropDownPicked(int col, int row);
    // Backspace on a drop-down cell.
    void dropDownBackspace(int col, int row);
    // The grid or one of its cell controls got the focus.
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QTableWidgetItem* cell(int col, int row) const;
    // The active cell moves rows up or down from (col, row).
    void moveFrom(int col, int row, int rows);
    void placeWidget(int col, int row, QWidget* widget);
    void markOverlong(QTableWidgetItem* item);

    QHash<QWidget*, QPoint> widgetCells_;  // (column, row) of each cell control
    QPointer<QWidget> openEditor_;         // the text cell's editor last opened

    int quiet_ = 0;  // programmatic changes raise no cellEdited
};

// The colour a cell has while its field's type does not use it.
QColor UnusedCellColour();
// Paints a push button; an invalid colour gives the normal button colour.
void PaintButton(QPushButton* button, const QColor& colour);
QColor ButtonColour(const QPushButton* button);

}  // namespace caliprog::gui
