#pragma once

#include "app/Manuals.h"

#include <QObject>
#include <QString>

namespace caliprog::gui {

// Gives the standard Yes, No and Cancel buttons of every message box the
// texts of the current language (173, 174, 131) rather than the toolkit's
// own, each with a letter of its own that answers the question. Installed
// once per application; later calls do nothing.
void InstallButtonTexts();

// Hands a file to the desktop's viewer without waiting for it. Whether the
// viewer took it is known only when the opener program ends: xdg-open starts
// well and exits 1 when no PDF viewer is set up.
class DocumentOpener : public QObject {
    Q_OBJECT
public:
    explicit DocumentOpener(QObject* parent = nullptr);
    ~DocumentOpener() override;

    // The program that opens a file given as its one argument (xdg-open on
    // Linux); empty: the desktop services, which answer at once.
    void setProgram(const QString& program) { program_ = program; }
    const QString& program() const { return program_; }

    void open(const QString& path);

signals:
    // The opener did not start, crashed or exited with a failure.
    void failed(const QString& path);

private:
    QString program_;
};

// The manual of the current language, else the English one, to the
// opener. When neither exists, what to say, in the current language;
// otherwise an empty text, and the opener tells later if the viewer failed.
QString OpenManual(Manual manual, DocumentOpener& opener, const QString& dir = {});
// What to say when the opener failed on the manual at path.
QString ManualNotOpenedText(const QString& path);

}  // namespace caliprog::gui
