#include "document/ProgramDocument.h"

#include <QUndoCommand>

namespace caliprog::gui {

// A step holds the whole program before and after: programs are small and
// their strings shared, and no edit needs its own inverse written out.
class ProgramDocument::EditCommand : public QUndoCommand {
public:
    EditCommand(ProgramDocument& document, QString mergeKey, CaliperProgram before, CaliperProgram after)
        : document_(document), mergeKey_(std::move(mergeKey)), before_(std::move(before)), after_(std::move(after))
    {
    }

    int id() const override { return 1; }
    void undo() override { document_.put(before_, true); }
    void redo() override
    {
        // The first redo is the push itself: the editor already shows it.
        document_.put(after_, !first_);
        first_ = false;
    }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const EditCommand*>(other);
        if (mergeKey_.isEmpty() || next->mergeKey_ != mergeKey_)
            return false;
        after_ = next->after_;
        // Typed and typed away again: no step at all.
        setObsolete(after_ == before_);
        return true;
    }

private:
    ProgramDocument& document_;
    QString mergeKey_;
    CaliperProgram before_;
    CaliperProgram after_;
    bool first_ = true;
};

ProgramDocument::ProgramDocument(QObject* parent) : QObject(parent), saved_(program_)
{
    connect(&undoStack_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

// The stack empties itself as it goes and says so; nobody listens by then.
ProgramDocument::~ProgramDocument()
{
    undoStack_.disconnect();
}

void ProgramDocument::put(const CaliperProgram& program, bool announce)
{
    program_ = program;
    if (announce)
        emit programRestored();
}

void ProgramDocument::edit(const QString& mergeKey, const std::function<void(CaliperProgram&)>& change)
{
    CaliperProgram after = program_;
    change(after);
    if (after == program_)
        return;
    const QString key = mergeKey.isEmpty() ? QString() : mergeKey + QLatin1Char('#') + QString::number(typingRun_);
    undoStack_.push(new EditCommand(*this, key, program_, std::move(after)));
}

void ProgramDocument::clear()
{
    NewProgram(program_);
    saved_ = program_;
    path_.clear();
    undoStack_.clear();
}

Result<ReadStopAt, ProgramReadFailure> ProgramDocument::open(const QString& path, int languageBase)
{
    Result<ProgramRead, ProgramReadFailure> read = ReadProgramFile(path, languageBase);
    if (!read)
        return read.failure();
    program_ = std::move(read->program);
    saved_ = program_;
    path_ = path;
    undoStack_.clear();
    return read->stop;
}

Result<void, ProgramWriteFailure> ProgramDocument::saveAs(const QString& path, int languageBase)
{
    auto written = WriteProgramFile(path, program_, languageBase);
    if (!written)
        return written;
    saved_ = program_;
    path_ = path;
    undoStack_.setClean();
    return written;
}

std::optional<ValidationFailure> ProgramDocument::validate()
{
    CaliperProgram checked = program_;
    std::optional<ValidationFailure> failure = ValidateProgram(checked);
    if (checked == program_)
        return failure;
    // The tidying is no edit of the user's: no step to undo. An undo goes
    // back past it, and the next check tidies again.
    program_ = std::move(checked);
    if (undoStack_.isClean())
        saved_ = program_;
    return failure;
}

}  // namespace caliprog::gui
