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

QString ReadStopText(ReadStop stop)
{
    switch (stop) {
    case ReadStop::None:
        break;
    case ReadStop::TooManyHeaderFields:
        return QStringLiteral("more than 25 batch and lot fields");
    case ReadStop::TooManyLotFields:
        return QStringLiteral("more than 5 lot fields");
    case ReadStop::TooManyMeasureFields:
        return QStringLiteral("more than 30 measure fields");
    case ReadStop::TooManyValueItems:
        return QStringLiteral("more than 20 values in one list");
    case ReadStop::NumberTooLarge:
        return QStringLiteral("a number too large");
    case ReadStop::UnknownTypeCode:
        return QStringLiteral("an unknown type code");
    }
    return {};
}

}  // namespace caliprog
