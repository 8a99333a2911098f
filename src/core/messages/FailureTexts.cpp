#include "messages/FailureTexts.h"

#include "app/Language.h"
#include "app/SafeSave.h"
#include "program/ProgramFile.h"

#include <QDir>

namespace caliprog {

QString ProgramWriteFailureText(const ProgramWriteFailure& failure)
{
    switch (failure.kind) {
    case ProgramWriteFailure::GpsKindMissing:
        return Tx(TextId::GpsKindMissing).arg(failure.fieldName);
    case ProgramWriteFailure::WordFileUnreadable:
        return Tx(TextId::WordFileUnreadable).arg(QDir::toNativeSeparators(failure.path));
    case ProgramWriteFailure::CannotWrite:
        break;
    }
    return Tx(TextId::TableNotWritten).arg(QDir::toNativeSeparators(failure.path), failure.detail);
}

QString ListWriteFailureText(const FileWriteFailure& failure)
{
    return Tx(TextId::ListNotSaved).arg(failure.path, failure.reason);
}

}  // namespace caliprog
