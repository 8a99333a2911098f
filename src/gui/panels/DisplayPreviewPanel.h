#pragma once

#include <QObject>

class QLabel;
class QWidget;

namespace caliprog::gui {

class HeaderPreview;
class MeasurePreview;
class ProgramDocument;

// What the caliper's displays would show: the batch display (one group of
// five batch fields at a time), the lot display and the measure display,
// paged on field by field. The window places the three frames.
class DisplayPreviewPanel : public QObject {
    Q_OBJECT
public:
    DisplayPreviewPanel(const ProgramDocument& document, QWidget* parent);

    HeaderPreview* batchPreview() const { return batchPreview_; }
    HeaderPreview* lotPreview() const { return lotPreview_; }
    MeasurePreview* measurePreview() const { return measurePreview_; }
    // Preview lines 0..9: 0..4 batch display, 5..9 lot display.
    QLabel* nameLine(int line) const;
    QLabel* formatLine(int line) const;
    int batchGroup() const { return batchGroup_; }
    int page() const { return page_; }

    void applyTexts();

    // The header slot's name and sample line.
    void showName(int slot, const QString& name);
    void showSample(int slot);
    void clearSample(int slot);
    // The batch display titled with, or filled with, the slot's group.
    void setBatchTitle(int slot);
    void showBatchGroup(int slot);

    // The measure display from field col on, and paged on by one.
    void showPageFrom(int col);
    void nextPage();

    // Every line empty (a new program).
    void clear();
    // A program just opened: its batch group and its first measure field.
    void showOpened();
    // The program changed under the displays (undo, redo): the same group
    // and page as far as they are still there.
    void showAgain();

private:
    // A batch slot shows only while the batch display holds its group.
    bool isShown(int slot) const;

    const ProgramDocument& document_;
    int batchGroup_ = 1;  // the group the batch display is titled with
    int page_ = 0;        // the measure field the measure display shows
    HeaderPreview* batchPreview_;
    HeaderPreview* lotPreview_;
    MeasurePreview* measurePreview_;
};

}  // namespace caliprog::gui
