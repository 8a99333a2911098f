#pragma once

#include "program/CaliperProgram.h"
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>

namespace caliprog::gui {

// The program being edited, its copy as last opened or saved, and its file.
// Every change goes through edit() as one step on the undo stack; the
// program is modified while the stack is away from its clean state.
class ProgramDocument : public QObject {
    Q_OBJECT
public:
    explicit ProgramDocument(QObject* parent = nullptr);
    ~ProgramDocument() override;

    const CaliperProgram& program() const { return program_; }
    const CaliperProgram& savedProgram() const { return saved_; }
    const QString& path() const { return path_; }
    bool isModified() const { return !undoStack_.isClean(); }
    QUndoStack* undoStack() { return &undoStack_; }

    // One undoable change of the program. Consecutive changes with the same
    // non-empty mergeKey (typing in one box) are undone as one. A change
    // that changes nothing leaves no step.
    void edit(const QString& mergeKey, const std::function<void(CaliperProgram&)>& change);
    // What is typed next is a step of its own (a box got the focus again).
    void endTyping() { ++typingRun_; }

    // A new program, no file.
    void clear();
    // The program of the file, when it could be read; where the read
    // stopped short, if it did. A file that cannot be read leaves the
    // document as it was.
    Result<ReadStopAt, ProgramReadFailure> open(const QString& path, int languageBase);
    Result<void, ProgramWriteFailure> save(int languageBase) { return saveAs(path_, languageBase); }
    Result<void, ProgramWriteFailure> saveAs(const QString& path, int languageBase);
    // The check before saving. Its tidying of fields is no step on the
    // undo stack and no change of the user's: a program unchanged before
    // stays so.
    std::optional<ValidationFailure> validate();

signals:
    void modifiedChanged(bool modified);
    // Undo or redo put the program back: whatever shows it shows it anew.
    void programRestored();

private:
    class EditCommand;
    void put(const CaliperProgram& program, bool announce);

    CaliperProgram program_;
    CaliperProgram saved_;
    QString path_;
    QUndoStack undoStack_;
    int typingRun_ = 0;
};

}  // namespace caliprog::gui
