/*
 * Shows a stand built from transfer records: a diameter-class chart on one tab, and on the other a
 * height chart over a list of trees to measure again. Three combo boxes choose which measure
 * fields act as species, diameter and height; each choice recomputes the stand, its diameter
 * classes and the height check, then redraws both tabs, and is kept in the settings store per
 * table key. Picking a row of the list marks that tree on the height chart, switching batch if
 * needed. ShowStandView reads the records through RunOffWindowThread and opens the window without
 * blocking; OpenStandView reads a file first.
 */
#include "windows/StandWindow.h"

#include "AppContext.h"
#include "OffWindowThread.h"
#include "app/Language.h"
#include "app/SettingsStore.h"
#include "dialogs/Dialogs.h"
#include "FileFilters.h"
#include "messages/FailureTexts.h"
#include "stand/MeasureAgainList.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferOutputs.h"
#include "text/TextLines.h"
#include "widgets/DropDownGuard.h"
#include "widgets/StandCharts.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QPrinter>
#include <QTextDocument>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace caliprog::gui {

namespace {

QString PreferenceKey(const QString& tableKey)
{
    // One preference per table key, so each kind of table keeps its own field choice.
    return QStringLiteral("Stand/") + tableKey;
}

QChartView* MakeChartView(QWidget* parent, const char* name)
{
    auto* view = new QChartView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 300);
    return view;
}

// The list as a page: a heading, then a table with a row of headings.
QString ListAsHtml(const ResultGrid& grid, const QString& heading)
{
    // Heading and cell texts are HTML-escaped, so a '<' or '&' in a value prints as itself; row 1
    // becomes header cells.
    QString html = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">")
                       .arg(heading.toHtmlEscaped());
    for (int row = 1; row <= grid.rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        const QString cell = row == 1 ? QStringLiteral("th") : QStringLiteral("td");
        for (int column = 1; column <= grid.columnCount(); ++column)
            html += QStringLiteral("<%1>%2</%1>").arg(cell, grid.text(column, row).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

StandWindow::StandWindow(AppContext& context, TransferRecords records, const QString& dataName, QWidget* parent)
    : QDialog(parent),
      context_(context),
      records_(std::move(records)),
      tableKey_(StandTableKey(records_)),
      dataName_(dataName)
{
    setObjectName(QStringLiteral("standWindow"));
    setWindowTitle(dataName.isEmpty() ? Tx(TextId::StandView)
                                      : QStringLiteral("%1 – %2").arg(Tx(TextId::StandView), dataName));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    speciesBox_ = new QComboBox(this);
    speciesBox_->setObjectName(QStringLiteral("speciesBox"));
    diameterBox_ = new QComboBox(this);
    diameterBox_->setObjectName(QStringLiteral("diameterBox"));
    heightBox_ = new QComboBox(this);
    heightBox_->setObjectName(QStringLiteral("heightBox"));
    stackedBox_ = new QCheckBox(Tx(TextId::StackSpecies), this);
    stackedBox_->setObjectName(QStringLiteral("stackedBox"));
    stackedBox_->setChecked(true);
    auto* choices = new QHBoxLayout;
    // The label is the box's buddy, so its mnemonic moves focus to the box.
    const auto addChoice = [&](TextId label, QComboBox* box) {
        auto* caption = new QLabel(Tx(label), this);
        caption->setBuddy(box);
        choices->addWidget(caption);
        choices->addWidget(box, 1);
    };
    addChoice(TextId::StandSpecies, speciesBox_);
    addChoice(TextId::StandDiameter, diameterBox_);
    addChoice(TextId::StandHeight, heightBox_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("standTabs"));
    auto* classesPage = new QWidget(tabs_);
    auto* classesLayout = new QVBoxLayout(classesPage);
    diameterView_ = MakeChartView(classesPage, "diameterChart");
    classesLayout->addWidget(stackedBox_);
    classesLayout->addWidget(diameterView_, 1);
    tabs_->addTab(classesPage, Tx(TextId::DiameterClasses));

    // Chart above, list below; the stretch factors give the chart two parts of the height to the
    // list's one.
    auto* heightsPage = new QSplitter(Qt::Vertical, tabs_);
    auto* chartPart = new QWidget(heightsPage);
    auto* chartLayout = new QVBoxLayout(chartPart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    batchBox_ = new QComboBox(chartPart);
    batchBox_->setObjectName(QStringLiteral("batchBox"));
    batchCaption_ = new QLabel(Tx(TextId::BatchColumn), chartPart);
    batchCaption_->setBuddy(batchBox_);
    auto* batchRow = new QHBoxLayout;
    batchRow->addWidget(batchCaption_);
    batchRow->addWidget(batchBox_);
    batchRow->addStretch(1);
    chartLayout->addLayout(batchRow);
    heightView_ = MakeChartView(chartPart, "heightChart");
    chartLayout->addWidget(heightView_, 1);
    auto* listPart = new QWidget(heightsPage);
    auto* listLayout = new QVBoxLayout(listPart);
    listLayout->setContentsMargins(0, 0, 0, 0);
    summaryLabel_ = new QLabel(listPart);
    summaryLabel_->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel_->setWordWrap(true);
    flaggedTable_ = new QTableWidget(0, 0, listPart);
    flaggedTable_->setObjectName(QStringLiteral("flaggedTable"));
    flaggedTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flaggedTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    flaggedTable_->verticalHeader()->hide();
    flaggedTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // The tree picked in the list is marked on the chart, to be found among the others.
    connect(flaggedTable_, &QTableWidget::currentCellChanged, this, [this](int row) { markTree(row); });
    listPart->setMinimumHeight(140);
    printButton_ = new QPushButton(Tx(TextId::Print), listPart);
    printButton_->setObjectName(QStringLiteral("printListButton"));
    copyButton_ = new QPushButton(Tx(TextId::CopyList), listPart);
    copyButton_->setObjectName(QStringLiteral("copyListButton"));
    saveButton_ = new QPushButton(Tx(TextId::SaveAsCsv), listPart);
    saveButton_->setObjectName(QStringLiteral("saveListButton"));
    connect(printButton_, &QPushButton::clicked, this, &StandWindow::printList);
    connect(copyButton_, &QPushButton::clicked, this, &StandWindow::copyList);
    connect(saveButton_, &QPushButton::clicked, this, &StandWindow::saveList);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(summaryLabel_, 1);
    summaryRow->addWidget(printButton_);
    summaryRow->addWidget(copyButton_);
    summaryRow->addWidget(saveButton_);
    listLayout->addLayout(summaryRow);
    listLayout->addWidget(flaggedTable_, 1);
    heightsPage->addWidget(chartPart);
    heightsPage->addWidget(listPart);
    heightsPage->setStretchFactor(0, 2);
    heightsPage->setStretchFactor(1, 1);
    tabs_->addTab(heightsPage, Tx(TextId::HeightCheckTab));

    closeButton_ = new QPushButton(Tx(TextId::Close), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(closeButton_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);

    // The boxes must be filled before setFields, which finds fields by item data; a kept
    // preference replaces the defaults only if StandFieldsFromText accepts it for these records.
    // Signals are connected only afterwards, so the first choice neither writes the preference
    // back nor recomputes twice.
    fillFieldBoxes();
    StandFields chosen = DefaultStandFields(records_);
    if (auto kept = StandFieldsFromText(context_.store.preference(PreferenceKey(tableKey_)), records_))
        chosen = *kept;
    setFields(chosen);
    for (QComboBox* box : {speciesBox_, diameterBox_, heightBox_}) {
        MakeDropDownDeliberate(box);
        box->installEventFilter(this);
        connect(box, &QComboBox::currentIndexChanged, this, &StandWindow::onFieldsChosen);
    }
    MakeDropDownDeliberate(batchBox_);
    batchBox_->installEventFilter(this);
    connect(batchBox_, &QComboBox::currentIndexChanged, this, &StandWindow::showHeightChart);
    connect(stackedBox_, &QCheckBox::toggled, this, &StandWindow::showDiameterChart);

    const QByteArray geometry = context_.store.windowGeometry(objectName());
    // Without a usable saved geometry: at most 1000 by 720, less on small screens; a 1280 by 800
    // area gives min(1000, 1152) by min(720, 680), that is 1000 by 680.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        const QRect screen = this->screen()->availableGeometry();
        resize(std::min(1000, screen.width() * 9 / 10), std::min(720, screen.height() * 85 / 100));
    }
    // Saved at every close, whatever the result.
    connect(this, &QDialog::finished, this,
            [this] { context_.store.setWindowGeometry(objectName(), saveGeometry()); });
}

void StandWindow::fillFieldBoxes()
{
    // Each box starts with the "none" item carrying -1, then each fitting field carrying its index
    // in measureFields, so item data, not position, names a field. A unit is added only when
    // non-empty after trimming: name "D" with unit " mm " shows as "D (mm)".
    const auto fill = [this](QComboBox* box, bool (*fits)(const TransferField&)) {
        box->addItem(Tx(TextId::NoFieldChosen), -1);
        for (std::size_t i = 0; i < records_.measureFields.size(); ++i) {
            const TransferField& field = records_.measureFields[i];
            if (!fits(field))
                continue;
            const QString unit = field.unit.trimmed();
            box->addItem(unit.isEmpty() ? field.name : QStringLiteral("%1 (%2)").arg(field.name, unit), int(i));
        }
    };
    fill(speciesBox_, FitsAsSpecies);
    fill(diameterBox_, FitsAsMeasurement);
    fill(heightBox_, FitsAsMeasurement);
}

bool StandWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A wheel over a closed drop-down scrolls nothing and chooses nothing.
    for (QComboBox* box : {speciesBox_, diameterBox_, heightBox_, batchBox_})
        if (watched == box)
            return GuardClosedDropDown(box, event, [this](int step) { focusNextPrevChild(step > 0); });
    return QDialog::eventFilter(watched, event);
}

void StandWindow::setFields(const StandFields& fields)
{
    // Blocked so setting three boxes neither calls onFieldsChosen three times nor stores a
    // preference; one recompute follows.
    const QSignalBlocker a(speciesBox_), b(diameterBox_), c(heightBox_);
    // A field the box does not offer (kept from a table that changed) is none.
    const auto choose = [](QComboBox* box, int field) {
        // findData gives -1 for a missing field, and max turns that into item 0, the "none" item,
        // so fields_ always holds what the boxes show: a kept diameter 7 not offered becomes -1.
        const int item = std::max(0, box->findData(field));
        box->setCurrentIndex(item);
        return box->itemData(item).toInt();
    };
    fields_ = StandFields{choose(speciesBox_, fields.species), choose(diameterBox_, fields.diameter),
                          choose(heightBox_, fields.height)};
    recompute();
}

void StandWindow::onFieldsChosen()
{
    // A user's choice: all three boxes are read anew, stored as the table's preference, and the
    // stand recomputed.
    fields_ = StandFields{speciesBox_->currentData().toInt(), diameterBox_->currentData().toInt(),
                          heightBox_->currentData().toInt()};
    context_.store.setPreference(PreferenceKey(tableKey_), StandFieldsText(fields_));
    recompute();
}

void StandWindow::recompute()
{
    // Order matters: classes and the check derive from the new stand, and both tabs draw from
    // these three members.
    stand_ = CollectStand(records_, fields_);
    classes_ = CountDiameterClasses(stand_);
    check_ = CheckHeights(stand_);
    showDiameterChart();
    showHeightCheck();
}

void StandWindow::showDiameterChart()
{
    // QChartView does not delete a replaced chart, so the old one is deleted here, only after the
    // view holds the new one.
    QChart* old = diameterView_->chart();
    QChart* chart = MakeDiameterChart(stand_, classes_, stackedBox_->isChecked());
    if (fields_.diameter < 0)
        chart->setTitle(Tx(TextId::ChooseDiameterField));
    diameterView_->setChart(chart);
    delete old;
}

void StandWindow::showHeightCheck()
{
    // The table's own tree number beside the place in the lot; numbers
    // to the right. Row 1 of the list is the headings.
    const MeasureAgainWords words{Tx(TextId::BatchColumn),       Tx(TextId::LotColumn),     Tx(TextId::PlaceInLotColumn),
                                  Tx(TextId::StandSpecies),      Tx(TextId::DiameterAxis),  Tx(TextId::HeightAxis),
                                  Tx(TextId::CurveHeightColumn), Tx(TextId::WhyColumn),     Tx(TextId::NoSpecies),
                                  Tx(TextId::WhyFarFromCurve),   Tx(TextId::WhyNoSuchTree)};
    // Row 1 of the list becomes the header labels; list row r goes to table row r - 2.
    measureAgain_ = MeasureAgainList(records_, fields_, stand_, check_, words);
    const int columns = measureAgain_.columnCount();
    flaggedTable_->setRowCount(0);
    flaggedTable_->setColumnCount(columns);
    QStringList heads;
    for (int column = 1; column <= columns; ++column)
        heads << measureAgain_.text(column, 1);
    flaggedTable_->setHorizontalHeaderLabels(heads);
    flaggedTable_->setRowCount(measureAgain_.rowCount() - 1);
    // Right-aligned are the columns from firstNumber on, except firstNumber + 1 and the last: with
    // firstNumber 3 and 8 columns, columns 3, 5, 6 and 7.
    const int firstNumber = TreeNumberField(records_, fields_) >= 0 ? 4 : 3;  // the place in the lot, 1-based
    for (int row = 2; row <= measureAgain_.rowCount(); ++row)
        for (int column = 1; column <= columns; ++column) {
            auto* item = new QTableWidgetItem(measureAgain_.text(column, row));
            if (column >= firstNumber && column != firstNumber + 1 && column < columns)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            flaggedTable_->setItem(row - 2, column - 1, item);
        }
    for (QPushButton* button : {printButton_, copyButton_, saveButton_})
        button->setEnabled(!check_.flagged.empty());
    // The batch box is filled first, since the height chart reads its current batch.
    fillBatchBox();
    showHeightChart();
    summaryLabel_->setText(check_.flagged.empty() ? Tx(TextId::NoTreeFarFromCurve)
                                                  : Tx(TextId::TreesFarFromCurve).arg(check_.flagged.size()));
}

// Every batch with a tree to chart, in their order; trees before any batch
// as "–". Shown only when there is more than one.
void StandWindow::fillBatchBox()
{
    // Blocked so clearing and refilling does not redraw the chart midway; showHeightCheck draws it
    // after.
    const QSignalBlocker blocked(batchBox_);
    // The batch shown before is remembered by its data and chosen again at the end; if it is gone,
    // item 0, every batch, is shown.
    const int shown = batchBox_->currentData().isValid() ? batchBox_->currentData().toInt() : kEveryStand;
    batchBox_->clear();
    batchBox_->addItem(Tx(TextId::AllBatches), kEveryStand);
    std::vector<int> stands;
    for (const StandTree& tree : stand_.trees)
        if (tree.diameterMm > 0 && tree.heightM > 0)
            stands.push_back(tree.stand);
    // Sorting puts -1, trees before any batch, first; unique leaves each batch once.
    std::sort(stands.begin(), stands.end());
    stands.erase(std::unique(stands.begin(), stands.end()), stands.end());
    for (int stand : stands) {
        const QStringList* values = stand >= 0 ? &records_.batches[std::size_t(stand)].values : nullptr;
        // A batch is named by its first value, or by its 1-based number when that is blank: batch
        // 2 with an empty first value shows as "3".
        const QString name = !values                ? QStringLiteral("–")
                             : values->isEmpty() || values->first().trimmed().isEmpty()
                                 ? QString::number(stand + 1)
                                 : values->first();
        batchBox_->addItem(name, stand);
    }
    batchBox_->setCurrentIndex(std::max(0, batchBox_->findData(shown)));
    batchCaption_->setVisible(stands.size() > 1);
    batchBox_->setVisible(stands.size() > 1);
}

void StandWindow::showHeightChart()
{
    // A new chart for the chosen batch; the old one is deleted only after the view holds the new
    // one.
    QChart* old = heightView_->chart();
    heightView_->setChart(MakeHeightChart(stand_, check_, batchBox_->currentData().toInt()));
    delete old;
    // The mark series was added to the old chart, which owned it.
    marked_ = nullptr;  // went with the old chart
    markTree(flaggedTable_->currentRow());
}

void StandWindow::markTree(int row)
{
    // The mark series is made once per chart, on all its axes, with its legend entry hidden.
    QChart* chart = heightView_->chart();
    if (!chart)
        return;
    if (!marked_) {
        marked_ = new QScatterSeries;
        marked_->setObjectName(QStringLiteral("markedTree"));
        marked_->setMarkerSize(28);
        marked_->setColor(QColor(255, 230, 0, 110));
        QPen pen(Qt::black);
        pen.setWidthF(3);
        marked_->setPen(pen);
        chart->addSeries(marked_);
        for (QAbstractAxis* axis : chart->axes())
            marked_->attachAxis(axis);
        chart->legend()->markers(marked_).value(0)->setVisible(false);
    }
    marked_->clear();
    // Table row n is taken as check_.flagged[n]; a row of -1, no current row, just clears the
    // mark.
    if (row >= 0 && std::size_t(row) < check_.flagged.size()) {
        const StandTree& tree = stand_.trees[check_.flagged[std::size_t(row)].tree];
        // A tree of a batch the chart does not show: the chart turns to its batch.
        const int shown = batchBox_->currentData().toInt();
        if (shown != kEveryStand && shown != tree.stand) {
            // Changing the batch redraws the chart through showHeightChart, which calls markTree
            // again; drawing here would go onto the chart about to be deleted.
            batchBox_->setCurrentIndex(std::max(0, batchBox_->findData(tree.stand)));
            return;  // drawn anew, with the mark
        }
        // x is diameterMm divided by 10; y is the height, never above HeightChartTop for the shown
        // batch.
        marked_->append(tree.diameterMm / 10,
                        std::min(tree.heightM, HeightChartTop(stand_, batchBox_->currentData().toInt())));
    }
}

void StandWindow::printList()
{
    QPrinter printer;
    if (!context_.dialogs.choosePrinter(this, printer))
        return;
    // The list is printed as an HTML table, headed with the data name when there is one.
    QTextDocument page;
    const QString heading = dataName_.isEmpty() ? Tx(TextId::MeasureAgainTitle)
                                                : QStringLiteral("%1 – %2").arg(Tx(TextId::MeasureAgainTitle), dataName_);
    page.setHtml(ListAsHtml(measureAgain_, heading));
    page.print(&printer);
}

void StandWindow::copyList()
{
    // The same tab-separated text that Save as writes.
    QApplication::clipboard()->setText(TabSeparatedText(measureAgain_));
}

void StandWindow::saveList()
{
    // E.g. data name "plot7.dat" proposes "plot7 " followed by the list's title and ".csv"; with
    // no data name, the title alone.
    const QString stem = QFileInfo(dataName_).completeBaseName();
    const QString proposed = (stem.isEmpty() ? QString() : stem + QLatin1Char(' ')) + Tx(TextId::MeasureAgainTitle)
                             + QStringLiteral(".csv");
    const QString path = AskWholeSaveName(context_.dialogs, this, FileKind::Reports, Tx(TextId::SaveAsCsv),
                                          OutputFileFilter(kStoreCsv), proposed, QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    // Silence here would pass for a saved file.
    // Said as every other save says it: a full disk, a missing folder, the system's reason.
    if (const auto written = WriteTabSeparatedFile(measureAgain_, path, LanguageBase()); !written)
        context_.dialogs.message(this, MessageIcon::Critical, SaveFailureText(FailureOfWrite(written.failure())));
}

void OpenStandView(AppContext& context, QWidget* parent, const QString& path)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    // An unreadable file gives an exclamation with its native path, and no window.
    if (!bytes) {
        context.dialogs.message(parent, MessageIcon::Exclamation,
                                Tx(TextId::CannotReadFile).arg(QDir::toNativeSeparators(path)));
        return;
    }
    ShowStandView(context, parent, *bytes, QFileInfo(path).fileName());
}

void ShowStandView(AppContext& context, QWidget* parent, const QByteArray& transfer, const QString& dataName)
{
    // The language is read here and captured, so the reading lambda does not ask for it.
    const int language = LanguageBase();
    auto read = RunOffWindowThread(parent, Tx(TextId::StandView),
                                   [&](SaveProgress&) { return ReadTransferRecords(transfer, language); });
    // A failed read shows its reason as a critical message, and no window opens.
    if (!read) {
        context.dialogs.message(parent, MessageIcon::Critical, TransferFailureText(read.failure()));
        return;
    }
    auto* window = new StandWindow(context, std::move(read.value()), dataName, parent);
    // The window deletes itself when closed, and show() returns at once, so the caller keeps no
    // pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace caliprog::gui
