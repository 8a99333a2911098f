#include "windows/ValueListDialog.h"
#include "messages/FailureTexts.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "program/CaliperProgram.h"
#include "program/ListFile.h"
#include "text/NextField.h"
#include "app/Language.h"
#include "widgets/SpreadGrid.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

namespace caliprog::gui {

namespace {

constexpr TextId kCannotReadText = TextId::CannotReadFile;

QString ListFilter()
{
    return QStringLiteral("Value lists (*.lst *.LST)");
}

}  // namespace

ValueListDialog::ValueListDialog(AppContext& context, CaliperProgram& program, QWidget* parent)
    : QDialog(parent), context_(context), program_(program)
{
    setObjectName(QStringLiteral("ValueListDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    sprHlist_ = new SpreadGrid(1, kValueItems, this);
    sprHlist_->setObjectName(QStringLiteral("sprHlist"));
    sprHlist_->setHorizontalHeaderLabels({Tx(TextId::List)});
    sprHlist_->horizontalHeader()->setStretchLastSection(true);
    sprHlist_->verticalHeader()->setDefaultSectionSize(sprHlist_->fontMetrics().height() + 6);
    sprHlist_->setMinimumHeight(sprHlist_->horizontalHeader()->sizeHint().height()
                                + kValueItems * sprHlist_->verticalHeader()->defaultSectionSize() + 4);
    sprHlist_->setMinimumWidth(sprHlist_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10 + 40);
    setTypingLimit(kValueItemLength);

    cmdOK_ = new QPushButton(Tx(TextId::Ok), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(Tx(TextId::Cancel), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdLoad_ = new QPushButton(Tx(TextId::LoadList), this);
    cmdLoad_->setObjectName(QStringLiteral("cmdLoad"));
    cmdSave_ = new QPushButton(Tx(TextId::SaveList), this);
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    for (QPushButton* button : {cmdOK_, cmdCancel_, cmdLoad_, cmdSave_})
        button->setAutoDefault(false);

    mnuFile_ = new QMenu(this);
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuFileLoad_ = mnuFile_->addAction(Tx(TextId::LoadList));
    mnuFileLoad_->setObjectName(QStringLiteral("mnuFileLoad"));
    mnuFileSave_ = mnuFile_->addAction(Tx(TextId::SaveList));
    mnuFileSave_->setObjectName(QStringLiteral("mnuFileSave"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(sprHlist_, 0, 0, 6, 1);
    layout->addWidget(cmdOK_, 0, 1);
    layout->addWidget(cmdCancel_, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(cmdLoad_, 4, 1);
    layout->addWidget(cmdSave_, 5, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK_, &QPushButton::clicked, this, &ValueListDialog::onOk);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdLoad_, &QPushButton::clicked, this, &ValueListDialog::loadList);
    connect(cmdSave_, &QPushButton::clicked, this, &ValueListDialog::saveList);
    connect(mnuFileLoad_, &QAction::triggered, this, &ValueListDialog::loadList);
    connect(mnuFileSave_, &QAction::triggered, this, &ValueListDialog::saveList);
    sprHlist_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sprHlist_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        mnuFile_->popup(sprHlist_->viewport()->mapToGlobal(at));
    });
}

void ValueListDialog::setTypingLimit(int maxLength)
{
    for (int row = 1; row <= kValueItems; ++row)
        sprHlist_->setTextCell(1, row, maxLength, CharClass::NoComma);
}

void ValueListDialog::SetLindex(int listNumber)
{
    lindex_ = listNumber;
    const ValueList& values = program_.list(lindex_);
    for (int row = 1; row <= kValueItems; ++row)
        sprHlist_->setText(1, row, TrimBlanks(values.item(row)).toString());
}

void ValueListDialog::onOk()
{
    ValueList& values = program_.list(lindex_);
    for (int row = 1; row <= kValueItems; ++row)
        values.setItem(row, sprHlist_->text(1, row));
    accept();
}

void ValueListDialog::loadList()
{
    const QString path = context_.dialogs.openFile(this, Tx(TextId::LoadList), ListFilter());
    if (path.isEmpty())
        return;
    const std::optional<QStringList> rows = ReadListFile(path, LanguageBase());
    if (!rows) {
        context_.dialogs.message(this, MessageIcon::Exclamation, Tx(kCannotReadText).arg(path));
        return;
    }
    for (int row = 1; row <= kValueItems && row <= rows->size(); ++row)
        sprHlist_->setText(1, row, rows->at(row - 1));
}

void ValueListDialog::saveList()
{
    // The field name proposes the file name; characters a path cannot hold go.
    QString name = TrimBlanks(windowTitle()).toString();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    QString path = context_.dialogs.saveFile(this, Tx(TextId::SaveList), ListFilter(),
                                             (name.isEmpty() ? QStringLiteral("List") : name)
                                                 + QStringLiteral(".lst"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".lst");
    QStringList rows;
    for (int row = 1; row <= kValueItems; ++row)
        rows << sprHlist_->text(1, row);
    if (const auto written = WriteListFile(path, rows, LanguageBase()); !written)
        context_.dialogs.message(this, MessageIcon::Exclamation, ListWriteFailureText(written.failure()));
}

}  // namespace caliprog::gui
