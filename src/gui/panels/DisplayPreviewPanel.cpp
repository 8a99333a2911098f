/*
 * Keeps three preview frames in step with the document's program. The batch frame shows one group
 * of five batch header slots at a time, the lot frame shows the lot slots, and the measure frame
 * pages through the measure fields. The frames are created as children of the given widget. Every
 * call reads the current program through the document. The only state kept here is batchGroup_,
 * the group that gates which batch slots are shown, and page_, the measure field last shown. The
 * window calls showOpened after opening a file, showAgain after undo or redo, and clear for a new
 * program.
 */
#include "panels/DisplayPreviewPanel.h"

#include "app/Language.h"
#include "document/ProgramDocument.h"
#include "program/DisplayPreview.h"
#include "widgets/PreviewFrames.h"

#include <QLabel>
#include <algorithm>

namespace caliprog::gui {

DisplayPreviewPanel::DisplayPreviewPanel(const ProgramDocument& document, QWidget* parent)
    : QObject(parent), document_(document)
{
    setObjectName(QStringLiteral("displayPreviewPanel"));
    batchPreview_ = new HeaderPreview(0, parent);
    batchPreview_->setObjectName(QStringLiteral("batchPreview"));
    lotPreview_ = new HeaderPreview(5, parent);
    lotPreview_->setObjectName(QStringLiteral("lotPreview"));
    measurePreview_ = new MeasurePreview(parent);
    measurePreview_->setObjectName(QStringLiteral("measurePreview"));
    // The page button of the measure frame advances one field per click, from wherever page_
    // stands.
    connect(measurePreview_->pageButton(), &PageButton::clicked, this, &DisplayPreviewPanel::nextPage);
}

QLabel* DisplayPreviewPanel::nameLine(int line) const
{
    return line < 5 ? batchPreview_->nameLine(line) : lotPreview_->nameLine(line - 5);
}

QLabel* DisplayPreviewPanel::formatLine(int line) const
{
    return line < 5 ? batchPreview_->formatLine(line) : lotPreview_->formatLine(line - 5);
}

void DisplayPreviewPanel::applyTexts()
{
    batchPreview_->setTitle(Tx(TextId::BatchDisplay) + QLatin1Char(' ') + QString::number(batchGroup_));
    lotPreview_->setTitle(Tx(TextId::LotDisplay));
    measurePreview_->setTitle(Tx(TextId::MeasureDisplay));
}

bool DisplayPreviewPanel::isShown(int slot) const
{
    // Lot slots are always on screen. A batch slot reaches the frame only while its group is the
    // one the batch title names, so edits to hidden groups are dropped.
    return IsLotSlot(slot) || BatchGroup(slot) == batchGroup_;
}

void DisplayPreviewPanel::showName(int slot, const QString& name)
{
    if (isShown(slot))
        nameLine(HeaderPreviewLine(slot))->setText(name);
}

void DisplayPreviewPanel::showSample(int slot)
{
    if (!isShown(slot))
        return;
    if (const std::optional<QString> sample = HeaderSample(document_.program(), slot))
        formatLine(HeaderPreviewLine(slot))->setText(*sample);
}

void DisplayPreviewPanel::clearSample(int slot)
{
    formatLine(HeaderPreviewLine(slot))->clear();
}

void DisplayPreviewPanel::setBatchTitle(int slot)
{
    batchPreview_->setTitle(Tx(TextId::BatchDisplay) + QLatin1Char(' ') + QString::number(BatchGroup(slot)));
    // batchGroup_ is switched right after the title is set, so every isShown check that follows
    // accepts the slots of the new group.
    batchGroup_ = BatchGroup(slot);
}

void DisplayPreviewPanel::showBatchGroup(int slot)
{
    setBatchTitle(slot);
    // The five lines are filled from the first slot of the group on; showSample sees the new
    // batchGroup_ and so writes each sample.
    const int first = FirstSlotOfGroup(BatchGroup(slot));
    for (int k = 0; k < 5; ++k) {
        nameLine(k)->setText(document_.program().headers[first + k].name);
        showSample(first + k);
    }
}

void DisplayPreviewPanel::showPageFrom(int col)
{
    // page_ is put one below col and handed to NextMeasurePage as its starting point, so
    // showPageFrom(1) starts the paging at field 1.
    page_ = col - 1;
    nextPage();
}

void DisplayPreviewPanel::nextPage()
{
    // The unit line is emptied first. The value line is only written when the page has a value,
    // and otherwise keeps its earlier text.
    measurePreview_->unitLine()->clear();
    const MeasurePage page = NextMeasurePage(document_.program(), page_);
    if (page.value)
        measurePreview_->valueLine()->setText(*page.value);
    measurePreview_->unitLine()->setText(page.unit);
    // The slot of the page shown becomes page_, so the next click continues from it.
    page_ = page.slot;
    measurePreview_->pageLabel()->setText(QString::number(page_));
    measurePreview_->nameLine()->setText(page.name);
}

void DisplayPreviewPanel::clear()
{
    for (int line = 0; line < kPreviewLines; ++line) {
        nameLine(line)->clear();
        formatLine(line)->clear();
    }
    measurePreview_->nameLine()->clear();
    measurePreview_->valueLine()->clear();
    measurePreview_->unitLine()->clear();
}

void DisplayPreviewPanel::showOpened()
{
    // showBatchGroup expects a slot, so the stored group is turned into its first slot.
    showBatchGroup(FirstSlotOfGroup(batchGroup_));
    showPageFrom(1);
}

void DisplayPreviewPanel::showAgain()
{
    showBatchGroup(FirstSlotOfGroup(batchGroup_));
    for (int slot = kFirstLotSlot; slot < kHeaderSlots; ++slot) {
        showName(slot, document_.program().headers[slot].name);
        showSample(slot);
    }
    // After a new program page_ is 0, and max lifts it to 1 so the paging starts at the first
    // field.
    showPageFrom(std::max(page_, 1));
}

}  // namespace caliprog::gui
