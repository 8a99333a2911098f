#pragma once

#include <QString>

namespace caliprog {

struct ProgramWriteFailure;

// The one place where the core's failures become the texts a person reads,
// in the language of the texts. Both front ends use it.

// What the Save command shows when a program was not written.
QString ProgramWriteFailureText(const ProgramWriteFailure& failure);

}  // namespace caliprog
