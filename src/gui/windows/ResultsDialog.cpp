/*
 * Shows a ResultGrid in a table view through a small model, and prints it or saves it as a
 * fixed-width text file. The grid lives inside ResultGridModel: setGrid moves a grid in and resets
 * the model, while the non-const grid() hands out a reference whose edits reach the view only at
 * refresh() or the next setGrid(). Print asks for a printer, then runs printGrid once per copy and
 * emits gridPrinted after each. Save as proposes a name after the source file and reports a failed
 * write. The stand button opens the stand view of the held transfer when there is one, else of the
 * source file.
 */
#include "windows/ResultsDialog.h"

#include "windows/StandWindow.h"
#include "FileFilters.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "app/AppSettings.h"
#include "app/Language.h"
#include "transfer/OutputNames.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferOutputs.h"
#include "xlsx/WorkbookWriter.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace caliprog::gui {

// The grid seen through a model: a million rows cost no widget items.
class ResultGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The grid is addressed 1-based, column first; the model's 0-based indexes are shifted by one
    // wherever it is read.
    ResultGrid grid;

    // A reset with nothing between begin and end makes the view drop all it knew and ask for
    // counts and texts again, which is how a replaced or edited grid is shown.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    // A flat table: only the invisible root has rows, so any valid parent gets zero.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : grid.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : grid.columnCount();
    }
    // Only display text is served; view index (row 0, column 0) reads grid.text(1, 1), column
    // before row.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return grid.text(index.column() + 1, index.row() + 1);
    }
    // Columns are headed by ColumnLetter of their 1-based number, rows by that number, so section
    // 0 shows as 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return ColumnLetter(section + 1);
        return section + 1;
    }
};

// The model is parented to the dialog, so it goes with it.
ResultsDialog::ResultsDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), model_(new ResultGridModel(this))
{
    setObjectName(QStringLiteral("ResultsDialog"));
    resize(808, 541);  // 12120 x 8115 twips

    gridView_ = new QTableView(this);
    gridView_->setObjectName(QStringLiteral("gridView"));
    gridView_->setModel(model_);
    // Fixed row heights, the font's height plus 4 pixels, so the view never sizes rows from their
    // contents.
    gridView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridView_->verticalHeader()->setDefaultSectionSize(gridView_->fontMetrics().height() + 4);

    printButton_ = new QPushButton(Tx(TextId::Print), this);
    printButton_->setObjectName(QStringLiteral("printButton"));
    saveButton_ = new QPushButton(Tx(TextId::SaveAs), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    closeButton_ = new QPushButton(Tx(TextId::Close), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    standButton_ = new QPushButton(Tx(TextId::StandView), this);
    standButton_->setObjectName(QStringLiteral("standButton"));
    // Hidden until setSourceFile or setStandTransfer gives it something to show.
    standButton_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton_);
    buttons->addWidget(saveButton_);
    buttons->addWidget(standButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridView_);
    layout->addLayout(buttons);

    connect(printButton_, &QPushButton::clicked, this, &ResultsDialog::onPrint);
    connect(saveButton_, &QPushButton::clicked, this, &ResultsDialog::onSave);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    // A transfer at hand wins: with both set, the source file is not read.
    connect(standButton_, &QPushButton::clicked, this, [this] {
        if (!standTransfer_.isEmpty())
            ShowStandView(context_, this, standTransfer_, QString());
        else
            OpenStandView(context_, this, sourceFile_);
    });
}

void ResultsDialog::setSourceFile(const QString& path)
{
    sourceFile_ = path;
    // Visible while either a source file or a held transfer is set, so clearing one leaves it
    // shown if the other remains.
    standButton_->setVisible(!path.isEmpty() || !standTransfer_.isEmpty());
}

void ResultsDialog::setStandTransfer(const QByteArray& transfer)
{
    standTransfer_ = transfer;
    standButton_->setVisible(!sourceFile_.isEmpty() || !transfer.isEmpty());
}

ResultsDialog::~ResultsDialog() = default;

void ResultsDialog::setGrid(ResultGrid grid)
{
    model_->grid = std::move(grid);
    model_->reload();
}

const ResultGrid& ResultsDialog::grid() const
{
    return model_->grid;
}

ResultGrid& ResultsDialog::grid()
{
    return model_->grid;
}

void ResultsDialog::refresh()
{
    model_->reload();
}

void ResultsDialog::onPrint()
{
    QPrinter printer;
    if (!context_.dialogs.choosePrinter(this, printer))
        return;
    // The job is repeated for each copy, not the pages within one job.
    const int copies = std::max(printer.copyCount(), 1);
    // With the count reset, each pass prints one copy: for 3 copies the loop runs printGrid three
    // times and emits gridPrinted three times, stopping at the first pass that fails, with no
    // signal for that pass.
    printer.setCopyCount(1);
    for (int i = 0; i < copies; ++i) {
        if (!printGrid(printer))
            return;
        emit gridPrinted();
    }
}

// The grid as the fixed-width text shows it, in bands of columns that fit
// the page width, row after row.
bool ResultsDialog::printGrid(QPrinter& printer)
{
    QPainter painter;
    // A printer that cannot be opened prints nothing and stops every remaining copy.
    if (!painter.begin(&printer))
        return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const QRect page = painter.viewport();
    // One character wider than the cut text, so columns keep a gap of one 'M'.
    const int cellWidth = metrics.horizontalAdvance(QString(kFixedColumnWidth + 1, QLatin1Char('M')));
    const int lineHeight = metrics.lineSpacing();
    // E.g. a page 800 wide and cells 100 wide give bands of 8; 20 columns print as 1–8, 9–16,
    // 17–20, each band down all rows before the next. The max() calls keep at least one column and
    // line, and avoid dividing by zero.
    const int columnsPerBand = std::max(1, page.width() / std::max(cellWidth, 1));
    const int linesPerPage = std::max(1, page.height() / std::max(lineHeight, 1));
    const ResultGrid& g = grid();
    int line = 0;
    for (int first = 1; first <= g.columnCount(); first += columnsPerBand) {
        const int last = std::min(g.columnCount(), first + columnsPerBand - 1);
        for (int r = 1; r <= g.rowCount(); ++r) {
            // The line count is not reset between bands, so a new band starts right under the last
            // row of the previous one, on the same page if room remains.
            if (line == linesPerPage) {
                if (!printer.newPage())
                    return false;
                line = 0;
            }
            // drawText takes the baseline, hence the ascent added to the line's top.
            const int y = line * lineHeight + metrics.ascent();
            for (int c = first; c <= last; ++c)
                painter.drawText((c - first) * cellWidth, y,
                                 g.textView(c, r).left(kFixedColumnWidth).toString());
            ++line;
        }
    }
    return painter.end();
}

void ResultsDialog::onSave()
{
    // The chosen name goes through CompletedSaveName with the proposal and the .txt ending; an
    // empty path means nothing is written.
    const QString proposed = ResultsNameFor(sourceFile_, Tx(TextId::Results));
    const QString path = CompletedSaveName(
        context_.dialogs.saveFile(this, FileKind::Reports, Tx(TextId::SaveAs), OutputFileFilter(kStoreTxt), proposed),
        proposed, QStringLiteral(".txt"));
    if (path.isEmpty())
        return;
    // Silence here would pass for a saved file.
    if (const Result<void, FileWriteFailure> written = WriteFixedWidthFile(grid(), path, LanguageBase()); !written)
        context_.dialogs.message(this, MessageIcon::Critical, SaveFailureText(FailureOfWrite(written.failure())));
}

}  // namespace caliprog::gui
