#pragma once

#include <QCommandLineParser>

// What each command does once its options are parsed; the table of
// commands in Commands.cpp names them.
namespace caliprog::cli {

int RunConvert(const QCommandLineParser& line);
int RunExport(const QCommandLineParser& line);
int RunProgramCheck(const QCommandLineParser& line);
int RunProgramRewrite(const QCommandLineParser& line);
int RunPorts(const QCommandLineParser& line);
int RunSend(const QCommandLineParser& line);
int RunReceive(const QCommandLineParser& line);
int RunInventory(const QCommandLineParser& line);
int RunStock(const QCommandLineParser& line);

}  // namespace caliprog::cli
