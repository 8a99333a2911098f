#pragma once

#include <array>

// The texts by name: one entry per id of the English block
// (resources/texts/1000-english.txt), its English text beside it. Every
// selectable language has every one of them; the text test checks that.
// Ids beyond the original table start at 300.
#define CALIPROG_TEXT_IDS(X) \
    X(MenuFile, 101) /* File */ \
    X(MenuOpen, 102) /* Open */ \
    X(SaveTable, 103) /* Save table */ \
    X(Clear, 104) /* Clear */ \
    X(Exit, 105) /* Exit */ \
    X(MenuTransfers, 106) /* Transfers */ \
    X(SendTableToCaliper, 107) /* Send table to caliper */ \
    X(ReceiveTableFromCaliper, 108) /* Receive table from caliper */ \
    X(MenuHelp, 109) /* Help */ \
    X(AboutVelkorCaliprog, 110) /* About Velkor Caliprog */ \
    X(HelpF1, 111) /* Velkor Caliprog Help F1 */ \
    X(BatchFields, 112) /* Batch Fields */ \
    X(Name, 113) /* Name */ \
    X(Type, 114) /* Type */ \
    X(Length, 115) /* Length */ \
    X(Decimals, 116) /* Des. */ \
    X(Values, 117) /* Values */ \
    X(BatchDisplay, 118) /* Batch Display */ \
    X(MeasureDisplay, 119) /* Measure Display */ \
    X(StartingTreeNumber, 120) /* Starting value of tree numbering */ \
    X(Minimum, 121) /* Min. */ \
    X(Maximum, 122) /* Max. */ \
    X(Step, 123) /* Step */ \
    X(Unit, 124) /* Unit */ \
    X(Default, 125) /* Default */ \
    X(List, 126) /* List */ \
    X(SampleFrequency, 127) /* Sample frequency */ \
    X(LoadTable, 128) /* Load table */ \
    X(TableLabel, 129) /* Table: */ \
    X(Load, 130) /* Load */ \
    X(Cancel, 131) /* Cancel */ \
    X(Close, 132) /* Close */ \
    X(SerialPort, 133) /* Serial Port */ \
    X(Receive, 134) /* Receive */ \
    X(Idle, 135) /* Idle */ \
    X(ReceiveDataFromCaliper, 136) /* Receive data from Caliper */ \
    X(DataFields, 137) /* Data Fields */ \
    X(Ok, 138) /* Ok */ \
    X(TypeRequired, 139) /* Type is required field */ \
    X(TextNeedsAValue, 140) /* if type is TXT at least 1 value in the valuelist is required */ \
    X(LengthRequired, 141) /* Length is required field */ \
    X(LengthOneToTen, 142) /* Length must be 1..10 */ \
    X(DecimalsTooMany, 143) /* Decimals can't be more than length-2 (leading zero+decimal point) */ \
    X(ProgramLoaded, 144) /* Program is loaded */ \
    X(SerialError, 145) /* Serial error, check used port and close other programs using serial... */ \
    X(NothingToLoad, 148) /* There is nothing to load */ \
    X(Version, 151) /* Version */ \
    X(LoadStepSelectPort, 157) /* 1. Select serial port. */ \
    X(LoadStepConnectCable, 158) /* 2. Connect a cable between the PC and the Caliper. */ \
    X(LoadStepChooseLoad, 159) /* 3. Choose LOAD in caliper. */ \
    X(LoadStepAnswerYes, 160) /* 4. Choose YES to questin Begin transfer? in calliper. */ \
    X(LoadStepClickLoad, 161) /* 5. Start loading from the PC clicking Load-button. */ \
    X(LoadStepFinished, 162) /* 6. When loading is finished, the loaded program is */ \
    X(LoadStepReady, 163) /*     ready to use in caliper */ \
    X(ReceiveStepPressReceive, 164) /* 3. Press Receive Button to start */ \
    X(ReceiveStepStartSending, 165) /* 4. Start sending data from caliper */ \
    X(ReceiveStepWait, 166) /* 5. Wait until all data is received */ \
    X(MenuSettings, 167) /* Settings */ \
    X(Language, 168) /* Language */ \
    X(LoadCaliperInterpreter, 169) /* Load caliper interpreter */ \
    X(SettingsNotSaved, 170) /* Error while saving settings! */ \
    X(ChooseLanguage, 171) /* Choose language for programs */ \
    X(RestartForLanguage, 172) /* Restart program to change language */ \
    X(Yes, 173) /* Yes */ \
    X(No, 174) /* No */ \
    X(CannotOpenFile, 175) /* Can't open file */ \
    X(CannotOpenPort, 176) /* Can't open PORT: COM */ \
    X(Cancelled, 177) /* Canceled */ \
    X(Waiting, 178) /* Waiting ... */ \
    X(LoadingReady, 179) /* Loading is ready! */ \
    X(CaliperNotConnected, 180) /* Error connecting caliper! */ \
    X(LoadCaliperInterpreterTitle, 181) /* Load caliper interpreter */ \
    X(FileMissing, 182) /* Error while loading file. File not excist */ \
    X(FileInvalid, 184) /* File is invalid. Try reload it. */ \
    X(OpenTransferFile, 185) /* Open transferfile */ \
    X(TransferFileError, 186) /* Error on transferfile */ \
    X(VersionsIncompatible, 187) /* Caliper and Pc version not compatible! */ \
    X(StoredAs, 188) /* Stored as */ \
    X(ProgramName, 189) /* Program name */ \
    X(ProgramDescription, 190) /* Program description */ \
    X(CalculationNotForFile, 191) /* Selected calculation cannot be done for opened file */ \
    X(OpenCaliprog, 192) /* Open caliprog */ \
    X(OpenTable, 193) /* Open table */ \
    X(Loader, 194) /* Loader */ \
    X(LoadProgram, 195) /* Load program */ \
    X(ReceiveData, 196) /* Receive data */ \
    X(NewTable, 197) /* New table */ \
    X(Results, 198) /* Results */ \
    X(Report, 199) /* Report */ \
    X(Print, 200) /* Print */ \
    X(SaveAs, 201) /* Save as... */ \
    X(ExitCaliprog, 202) /* Exit Caliprog */ \
    X(Gps, 204) /* Gps */ \
    X(GpsData, 205) /* Gps-data */ \
    X(UtcTime, 206) /* UTC time */ \
    X(Latitude, 207) /* Latitude */ \
    X(Longitude, 208) /* Longitude */ \
    X(SatelliteCount, 209) /* Satellite count */ \
    X(Hdop, 210) /* HDOP */ \
    X(Altitude, 211) /* Altitude */ \
    X(Date, 212) /* Date */ \
    X(CaliperFile, 213) /* Caliper file */ \
    X(FileSavingFailed, 214) /* File saving failed! Check filename! */ \
    X(ClearCaps, 215) /* CLEAR */ \
    X(PrintCaps, 216) /* PRINT */ \
    X(SaveCaps, 217) /* SAVE */ \
    X(ExitCaps, 218) /* EXIT */ \
    X(ModifyCaps, 219) /* MODIFY */ \
    X(Status, 220) /* Status */ \
    X(TransferError, 221) /* Transfer error */ \
    X(Received, 222) /* Received */ \
    X(TransferReady, 223) /* Transfer ready */ \
    X(Wait, 224) /* Wait */ \
    X(SiirtoFileError, 225) /* SIIRTO.TXT error in file handling! */ \
    X(Interrupted, 226) /* Interrupted */ \
    X(Saved, 227) /* Saved */ \
    X(Start, 228) /* Start */ \
    X(Info, 229) /* Info */ \
    X(CaptureTransferToFile, 230) /* Capture transfer to file */ \
    X(Normal, 231) /* Normal */ \
    X(Printout, 232) /* Printout */ \
    X(Checksum, 233) /* Checksum */ \
    X(SaveFileName, 234) /* Save filename */ \
    X(Receiving, 235) /* Receiving */ \
    X(SerialSpeed, 236) /* Serial Speed */ \
    X(LotFields, 238) /* Lot Fields */ \
    X(LotDisplay, 239) /* Lot Display */ \
    X(SelectSerialNumber, 240) /* 2. Select serial number */ \
    X(SelectDataType, 241) /* 2. Select data type */ \
    X(LengthOneToEight, 242) /* Length must be 1..8 */ \
    X(FieldExceedsLength, 243) /* field exceeds current maximum length */ \
    X(NoStoringTypeSelected, 244) /* Atleast one storing data type must be selected */ \
    X(MaximumMeasurements, 245) /* Maximum number of measurements */ \
    X(SaveList, 246) /* Save list */ \
    X(LoadList, 247) /* Load list */ \
    X(MaximumBelowMinimum, 248) /* Max field must be bigger than min field */ \
    X(DefaultOutOfRange, 249) /* Default value out of min-max range */ \
    X(CalipersManual, 250) /* Caliprog User Manual (Calipers and data collectors) */ \
    X(AskIfError, 252) /* Error in AskIf field */ \
    X(AskIf, 253) /* Ask If */ \
    X(TextFileFilter, 254) /* Text File (*.TXT) */ \
    X(ExcelFileFilter, 255) /* Excel File (*.XLSX) */ \
    X(RawDataFilter, 256) /* Raw Data (*.RAW) */ \
    X(CaliprogHelp, 257) /* Caliprog Help */ \
    X(CsvFileFilter, 258) /* Text file (*.CSV) TAB-delimiter */ \
    X(GpsKindMissing, 300) /* The table was not saved: choose the GPS data of field %1 first. */ \
    X(WordFileUnreadable, 301) /* The table was not saved: the caliper word file %1 cannot be read. */ \
    X(TableNotWritten, 302) /* The table was not saved: %1 cannot be written (%2). */ \
    X(CancelSelected, 360) /* Cancel was selected. */ \
    X(WorkbookUnreadable, 361) /* The workbook cannot be opened: the file is missing or is not an XLS... */ \
    X(ReportNotSaved, 362) /* The report cannot be saved. */ \
    X(NoClassCount, 363) /* The class table gives no number of classes in cell A2. */ \
    X(ClassNotNumber, 364) /* A cell of the class table is not a whole number. */ \
    X(ClassTooLarge, 365) /* A number in the class table is too large. */ \
    X(ClassValueRange, 366) /* A class value in the class table lies outside 0 to 99. */ \
    X(TooManyFieldsForReport, 367) /* The data file has more batch or lot fields than the report can take. */ \
    X(LotFactorNotNumber, 368) /* Lot field 3 or 4 in the data file is not a number. */ \
    X(ClassCountOverflow, 369) /* A lot has more trees in one class than the report can count. */ \
    X(UnreadableCode, 370) /* The template holds a code that cannot be read. */ \
    X(CodeOutOfRange, 371) /* A code in the template names a batch field, lot, lot field or class... */ \
    X(NoPageForBatch, 372) /* The template has no page for a batch of the data file. */ \
    X(NoBatchToReport, 373) /* The data file holds no batch to report. */ \
    X(UnsavedChanges, 380) /* The table has changes that are not saved. Save them first? */ \
    X(CannotReadFile, 381) /* The file %1 cannot be read. */ \
    X(TableReadInPart, 382) /* The table %1 was read only up to line %2: the rest of the file does... */ \
    X(ListNotSaved, 383) /* The list was not saved: %1 cannot be written (%2). */ \
    X(ManualCannotOpen, 384) /* The manual %1 cannot be opened. Check that it is installed and that... */ \
    X(CannotWriteFile, 385) /* %1 cannot be written. Check that its folder exists and that the dis... */ \
    X(UserFolderNotWritable, 386) /* The folder %1 cannot be written: received transfers are not kept th... */ \
    X(CoefficientTableReplaced, 387) /* The coefficient table has been updated to coefficients per metre of... */ \
    X(TemplateHidesPage, 388) /* The report template hides the page "%1", which batch %2 needs. Make... */ \
    X(TransferWithoutRecords, 389) /* The transfer holds nothing from the caliper: no table and no measur... */ \
    X(TransferNotKept, 390) /* The transfer could not be kept in %1: %2. It is still held here: sa... */ \
    X(CableBrokeOff, 391) /* The connection to the caliper on %1 broke off after %2 bytes: %3. W... */ \
    X(WorkbookTooManyRows, 392) /* The workbook %1 was not saved: the table has %2 rows, and a workshe... */ \
    X(WorkbookTextTooLong, 393) /* The workbook %1 was not saved: the text in row %2, column %3 is lon... */ \
    X(DiskFull, 394) /* %1 was not saved: the disk is full. An earlier file of that name is... */ \
    X(FolderMissing, 395) /* %1 was not saved: the folder %2 does not exist. */ \
    X(TransferNotStored, 396) /* The transfer is not stored anywhere yet. Save it now? */ \
    X(MenuEdit, 397) /* Edit */ \
    X(Undo, 398) /* Undo */ \
    X(Redo, 399) /* Redo */ \
    X(ChooseGpsDatum, 400) /* Choose the GPS datum of this field with the %1 button. */ \
    X(CharactersNotHeld, 401) /* The table was not saved: field "%1" holds characters that the code p... */ \
    X(ListLinesWithComma, 402) /* A list item cannot hold a comma. These lines of %1 were not taken a... */ \
    X(VirtualCaliper, 403) /* Virtual caliper */ \
    X(PortHeldByReceive, 404) /* %1 is in use by this workbench: a receive is waiting on it. Finish o... */ \
    X(RecentTables, 410) /* Recent tables */ \
    X(ClearRecentTables, 411) /* Clear the list */ \
    X(RecentTableMissing, 412) /* The table %1 is no longer there: it has been taken off the list of ... */ \
    X(DataFileQuestion, 413) /* %1 holds data measured with the caliper. What should be done with it? */ \
    X(SaveAsOutputFiles, 414) /* Save as output files */ \
    X(InventoryChoice, 415) /* Inventory */ \
    X(StockReportChoice, 416) /* Stock report */ \
    X(NotCaliperFile, 417) /* %1 holds neither a table nor data from the caliper that the workben... */ \
    X(StandView, 418) /* Stand view */ \
    X(StandSpecies, 419) /* Species */ \
    X(StandDiameter, 420) /* Diameter */ \
    X(StandHeight, 421) /* Height */ \
    X(NoFieldChosen, 422) /* (none) */ \
    X(DiameterClasses, 423) /* Diameter classes */ \
    X(HeightCheckTab, 424) /* Height check */ \
    X(StemsAxis, 425) /* Stems */ \
    X(DiameterClassAxis, 426) /* Diameter class, cm */ \
    X(DiameterAxis, 427) /* Diameter, cm */ \
    X(HeightAxis, 428) /* Height, m */ \
    X(StackSpecies, 429) /* Stack the species */ \
    X(NoSpecies, 430) /* No species */ \
    X(TreesFarFromCurve, 431) /* Trees far from their height curve: %1. Measure them again before leavi... */ \
    X(NoTreeFarFromCurve, 432) /* No tree is far from its height curve. */ \
    X(BatchColumn, 433) /* Batch */ \
    X(LotColumn, 434) /* Lot */ \
    X(TreeColumn, 435) /* Tree */ \
    X(CurveHeightColumn, 436) /* Curve height, m */ \
    X(FarFromCurveSeries, 437) /* Far from the curve */ \
    X(ChooseDiameterField, 438) /* Choose the field that holds the diameters. */ \
    X(CurveOfSpecies, 439) /* Curve: %1 */ \
    X(ExportMap, 440) /* Export map… */ \
    X(MapExportTitle, 441) /* Export map */ \
    X(HemispheresNote, 442) /* The caliper sends latitudes and longitudes without a sign. Choose t... */ \
    X(LatitudeHemisphere, 443) /* Latitude */ \
    X(LongitudeHemisphere, 444) /* Longitude */ \
    X(NorthHemisphere, 445) /* North (N) */ \
    X(SouthHemisphere, 446) /* South (S) */ \
    X(EastHemisphere, 447) /* East (E) */ \
    X(WestHemisphere, 448) /* West (W) */ \
    X(MapSaved, 450) /* The map was saved in %1. */ \
    X(MapWithoutPositions, 451) /* The data holds no GPS position: no batch, lot or tree has a latitud... */ \
    X(PlaceInLotColumn, 452) /* No. in lot */ \
    X(AllTrees, 453) /* all trees */ \
    X(CannotWriteFileBecause, 460) /* %1 cannot be written: %2 */ \
    X(TransferCutOff, 480) /* Transfer cut off; whole records: %1 */ \
    X(DiskFullReason, 481) /* the disk is full */ \
    X(ReceiveStoppedKept, 482) /* The receive was stopped after %1 bytes. What arrived is kept in %2. Sa... */ \
    X(ReceiveStoppedNotKept, 483) /* The receive was stopped after %1 bytes, which are not stored anywhere... */ \
    X(StopReceiving, 484) /* A transfer is being received. Stop receiving? What has arrived so far ... */ \
    X(CutRecordLeftOut, 485) /* The last record was cut in the middle and is left out of the outputs;... */ \
    X(BytesAfterEnd, 486) /* %1 bytes came after the end of the transfer, perhaps the start of anot... */ \
    X(EveryByteKeptIn, 487) /* Every byte received is kept in %1. */ \
    X(NoVersionRecordFirst, 488) /* The transfer does not begin with its version record (V): its beginning... */ \
    X(OverlongTextKept, 500) /* %1 is longer than its box takes when typed; it is kept whole. */ \
    X(NotATable, 501) /* not a table: the file has no V line and no field. */ \
    X(TreesWithoutCoefficient, 520) /* Diameter class %1 cm, form %2: the coefficient is blank or 0, so its... */ \
    X(TreesWithoutCoefficientNote, 521) /* These trees are counted with a volume of 0. Enter their coefficien... */ \
    X(TemplateCellPlace, 522) /* Page "%1", cell %2: %3 */ \
    X(WorkbookOverLimit, 523) /* The workbook cannot be read: %1. */ \
    X(WorkbookFileTooLarge, 524) /* the file is larger than %1 MB */ \
    X(WorkbookPartTooLarge, 525) /* one of its parts unpacks to more than %1 MB */ \
    X(WorkbookTooLargeInAll, 526) /* it unpacks to more than %1 MB in all */ \
    X(WorkbookTooManyParts, 527) /* it holds more than %1 parts */ \
    X(WorkbookTooCompressed, 528) /* one of its parts unpacks to more than %1 times its packed size */ \
    X(WorkbookTooManyElements, 529) /* its sheets and parts hold more than %1 XML elements */ \
    X(OffScaleSeries, 540) /* Above the scale, drawn at its edge */ \
    X(CopyList, 541) /* Copy */ \
    X(SaveAsCsv, 542) /* Save as CSV... */ \
    X(MeasureAgainTitle, 543) /* Trees to measure again */ \
    X(WhyColumn, 544) /* Why */ \
    X(WhyFarFromCurve, 545) /* far from its curve */ \
    X(WhyNoSuchTree, 546) /* no tree of this diameter has this height */ \
    X(AllBatches, 547) /* All batches */

namespace caliprog {

enum class TextId : int {
#define CALIPROG_TEXT_ID_ENUMERATOR(name, id) name = id,
    CALIPROG_TEXT_IDS(CALIPROG_TEXT_ID_ENUMERATOR)
#undef CALIPROG_TEXT_ID_ENUMERATOR
};

// Every id, in table order.
inline constexpr std::array kTextIds = {
#define CALIPROG_TEXT_ID_ELEMENT(name, id) TextId::name,
    CALIPROG_TEXT_IDS(CALIPROG_TEXT_ID_ELEMENT)
#undef CALIPROG_TEXT_ID_ELEMENT
};

}  // namespace caliprog
