/*
 * A modal editor for the table of cubic coefficients, with one row per diameter class and one
 * column per cubing form. The constructor builds the grid and fills it from the file at `path_`. A
 * key filter sits on the grid and, through the delegate, on every cell editor, so both see only
 * accepted characters. Ok and Save first make the delegate commit any open editor, and only then
 * read the grid through `table()`. Ok checks the table but never writes it, Save writes it
 * unchecked, and Back only closes.
 */
#include "windows/CoefficientTableDialog.h"
#include "app/Language.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace caliprog::gui {

namespace {

// Keys that type a character the grid does not take are dropped before
// they reach a cell. Keys that type nothing (arrows), the editing keys and
// Escape, which leaves the window, pass. On the grid itself Delete and
// Backspace empty the selected cells.
class KeyFilter : public QObject {
public:
    // `grid_` tells the grid apart from its cell editors: the same filter is installed on both,
    // and Delete and Backspace only empty cells when the grid itself has the focus.
    KeyFilter(QTableWidget* grid, QObject* parent) : QObject(parent), grid_(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Releases go through the same checks as presses, so a dropped key reaches the cell as
        // neither a press nor a release.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool erase = key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
            // Inside an open editor `watched` is the editor, so Delete and Backspace skip this
            // branch and edit the text as usual. Cells are emptied on the press only, while the
            // release is swallowed too, so one keystroke erases once.
            if (watched == grid_ && erase) {
                if (event->type() == QEvent::KeyPress)
                    for (QTableWidgetItem* item : grid_->selectedItems())
                        if (item->flags() & Qt::ItemIsEditable)
                            item->setText(QString());
                return true;
            }
            // The listed keys pass whatever text they carry. Any other key passes when it types
            // nothing (arrows, function keys) or when its first character is accepted.
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Escape:
                break;
            default:
                // Typing "7" passes and typing "e" is dropped; only the first character of the
                // key's text is checked.
                if (!key->text().isEmpty() && !CoefficientTableDialog::acceptsKey(key->text().front()))
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* grid_;
};

}  // namespace

// Puts the key filter on every cell editor and can commit the open one.
class CubicKeyDelegate : public QStyledItemDelegate {
public:
    // Clearing `editor_` when the editor closes keeps `commitOpenEditor` from committing an editor
    // that is no longer open.
    CubicKeyDelegate(QObject* filter, QObject* parent) : QStyledItemDelegate(parent), filter_(filter)
    {
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { editor_ = nullptr; });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor != nullptr) {
            // The editor is created by the delegate after the grid got its filter, so it needs the
            // filter installed here as well.
            editor->installEventFilter(filter_);
            // `editor_` is mutable because `createEditor` is const. Being a `QPointer`, it also
            // turns null if the editor widget is deleted.
            editor_ = editor;
        }
        return editor;
    }

    void commitOpenEditor()
    {
        if (!editor_)
            return;
        // The pointer is copied first because emitting `closeEditor` runs the lambda that clears
        // `editor_`. Commit comes before close so the typed text reaches the item before `table()`
        // reads it.
        QWidget* editor = editor_;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    QObject* filter_;
    mutable QPointer<QWidget> editor_;
};

bool CoefficientTableDialog::acceptsKey(QChar key)
{
    // The control codes here pass along with ",", "-" and ".". Any other character passes only if
    // it is an ASCII digit 0 to 9.
    switch (key.unicode()) {
    case 8:
    case 9:
    case 11:
    case 13:
    case u',':
    case u'-':
    case u'.':
        return true;
    default:
        return key >= QLatin1Char('0') && key <= QLatin1Char('9');
    }
}

CoefficientTableDialog::CoefficientTableDialog(AppContext& context, const QString& path, QWidget* parent)
    : QDialog(parent), context_(context), path_(path)
{
    setObjectName(QStringLiteral("CoefficientTableDialog"));
    setWindowTitle(QStringLiteral("Cubicar:"));
    // The title bar keeps only the close button: minimize, maximize and context help are removed.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowContextHelpButtonHint));
    resize(466, 573);  // 6990 x 8595 twips

    // A coefficient is a volume per metre of height: the inventory
    // multiplies it by the mean height.
    captionLabel_ = new QLabel(QStringLiteral("Volumen maderable con corteza por metro de altura (dm3/m), del pie "
                                              "medio por especie, forma de cubicación y clase diamétrica"),
                               this);
    captionLabel_->setObjectName(QStringLiteral("captionLabel"));
    captionLabel_->setWordWrap(true);
    QFont labelFont = captionLabel_->font();
    labelFont.setPointSizeF(9.75);
    captionLabel_->setFont(labelFont);

    formsHeading_ = new QLabel(QStringLiteral("Forma de cubicacion"), this);
    formsHeading_->setObjectName(QStringLiteral("formsHeading"));
    formsHeading_->setFrameShape(QFrame::Box);
    formsHeading_->setAlignment(Qt::AlignCenter);

    // Column 0 holds the class labels, so form f sits in column f and class c in row c-1. `load`,
    // `table` and `onOk` all rely on this mapping.
    coefficientGrid_ = new QTableWidget(kDiameterClassCount, kCubingFormCount + 1, this);
    coefficientGrid_->setObjectName(QStringLiteral("coefficientGrid"));
    QStringList heads{QStringLiteral("C.D")};
    for (int form = 1; form <= kCubingFormCount; ++form)
        heads << QString::number(form);
    coefficientGrid_->setHorizontalHeaderLabels(heads);
    coefficientGrid_->verticalHeader()->hide();
    // Rows are the font's height plus 4 pixels, so they grow with the font.
    coefficientGrid_->verticalHeader()->setDefaultSectionSize(coefficientGrid_->fontMetrics().height() + 4);
    coefficientGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < kDiameterClassCount; ++row) {
        auto* label = new QTableWidgetItem(CubicTable::ClassLabel(row + 1));
        // Label items are only enabled, not editable. The Delete handler checks for
        // `ItemIsEditable`, so it never clears them.
        label->setFlags(Qt::ItemIsEnabled);
        coefficientGrid_->setItem(row, 0, label);
        for (int column = 1; column <= kCubingFormCount; ++column)
            coefficientGrid_->setItem(row, column, new QTableWidgetItem(QString()));
    }
    // The filter is parented to the dialog and shared: it goes on the grid here and on each editor
    // through the delegate.
    auto* filter = new KeyFilter(coefficientGrid_, this);
    coefficientGrid_->installEventFilter(filter);
    delegate_ = new CubicKeyDelegate(filter, this);
    coefficientGrid_->setItemDelegate(delegate_);

    QFont buttonFont = labelFont;
    buttonFont.setBold(true);
    backButton_ = new QPushButton(QStringLiteral("Atras"), this);
    backButton_->setObjectName(QStringLiteral("backButton"));
    okButton_ = new QPushButton(QStringLiteral("Ok"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    saveButton_ = new QPushButton(QStringLiteral("Guardar"), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    for (QPushButton* button : {backButton_, okButton_, saveButton_}) {
        button->setFont(buttonFont);
        // With auto-default off, no button becomes the default button when it takes the focus.
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(backButton_);
    buttons->addWidget(okButton_);
    buttons->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel_);
    layout->addWidget(formsHeading_);
    layout->addWidget(coefficientGrid_, 1);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, &CoefficientTableDialog::onOk);
    connect(backButton_, &QPushButton::clicked, this, &CoefficientTableDialog::onBack);
    connect(saveButton_, &QPushButton::clicked, this, &CoefficientTableDialog::onSave);
    // `load` must come after the loop, since it writes into items that exist only once every cell
    // has one.
    load();
}

void CoefficientTableDialog::load()
{
    CubicTable loaded;
    // On failure the grid keeps the empty texts set above. Texts are copied as read, without any
    // check.
    const bool read = LoadCubicFile(path_, loaded, LanguageBase());
    if (read) {
        for (int row = 1; row <= kDiameterClassCount; ++row)
            for (int form = 1; form <= kCubingFormCount; ++form)
                coefficientGrid_->item(row - 1, form)->setText(loaded.text(row, form));
    } else {
        context_.dialogs.message(this, MessageIcon::Critical, QStringLiteral("Error al abrir archivo!"));
    }
}

bool CoefficientTableDialog::showModal()
{
    // Reset first so an earlier Ok does not carry over. Closing with the title bar button also
    // leaves this false.
    accepted_ = false;
    exec();
    return accepted_;
}

void CoefficientTableDialog::commitEdit()
{
    delegate_->commitOpenEditor();
}

CubicTable CoefficientTableDialog::table() const
{
    // The texts are copied as typed and left unchecked. `onOk` checks them, `onSave` does not.
    CubicTable table;
    for (int row = 1; row <= kDiameterClassCount; ++row)
        for (int form = 1; form <= kCubingFormCount; ++form)
            table.setText(row, form, coefficientGrid_->item(row - 1, form)->text());
    return table;
}

void CoefficientTableDialog::onOk()
{
    // Committing first matters: without it a value still being typed would be missing from
    // `table()`.
    commitEdit();
    // A blank or mistyped coefficient would give a volume of 0 or none.
    if (const std::optional<CubicCell> bad = FirstUnusableCoefficient(table())) {
        context_.dialogs.message(this, MessageIcon::Exclamation,
                                 QStringLiteral("Coeficiente no válido en la clase %1, forma %2: \"%3\". "
                                                "Escriba un número de 0 o más.")
                                     .arg(CubicTable::ClassLabel(bad->diameterClass))
                                     .arg(bad->form)
                                     .arg(bad->text));
        // The cell is found by the grid mapping: class 3, form 2 becomes row 2, column 2. The
        // dialog stays open for correcting.
        coefficientGrid_->setCurrentCell(bad->diameterClass - 1, bad->form);
        coefficientGrid_->setFocus();
        return;
    }
    accepted_ = true;
    accept();
}

void CoefficientTableDialog::onBack()
{
    accepted_ = false;
    reject();
}

void CoefficientTableDialog::onSave()
{
    // Save writes even blank or mistyped coefficients. The dialog stays open, and `accepted_` is
    // left unchanged.
    commitEdit();
    if (SaveCubicFile(path_, table(), LanguageBase()))
        context_.dialogs.message(this, MessageIcon::Information,
                                 QStringLiteral("Tabla de Coef. Cúbicos guardada!"));
    else
        context_.dialogs.message(this, MessageIcon::Critical, QStringLiteral("Error al guardar archivo!"));
}

}  // namespace caliprog::gui
