// The names that zarn reads and writes in INI files. Other programs and the
// workstations' files rely on them, so they stay byte-exact whatever the code
// around them is called; several still carry the original window and control
// names ("TFmozno", "suiCheckBoxTestVerze").
#pragma once

#include "services/logon_names.h"  // [LogON] of ../Tarvol05.ini, shared by the family

namespace zarn::stored {

// Stored names: the main window's section of zarn.ini.
inline constexpr char kMainWindowSection[] = "TForm1";
inline constexpr char kCentreCodeKey[] = "Label1_Caption";  // the centre code under the control panel

// Stored names: the settings window's section of zarn.ini and its keys.
inline constexpr char kSettingsSection[] = "TFmozno";
inline constexpr char kWorkstationKey[] = "EditcisloPC_Text";
inline constexpr char kServerKey[] = "EditIP_Text";
inline constexpr char kIssuedByKey[] = "suiEdit1_Text";
inline constexpr char kCompanyCodeKey[] = "Editpodnik_Text";
inline constexpr char kIcoKey[] = "EditICO_Text";
inline constexpr char kVatKey[] = "EditDIC_Text";
inline constexpr char kNameKey[] = "Editnazev_Text";
inline constexpr char kSeatKey[] = "Editsidlo_Text";
inline constexpr char kStreetKey[] = "Editulice_Text";
inline constexpr char kPostcodeKey[] = "EditPSC_Text";
inline constexpr char kPostOfficeKey[] = "Editposta_Text";
inline constexpr char kBankKey[] = "EditBANKA_Text";
inline constexpr char kAccountKey[] = "EditUCET_Text";
inline constexpr char kPhoneKey[] = "EditTelefon_Text";
inline constexpr char kFaxKey[] = "EditFax_Text";
inline constexpr char kRegisterKey[] = "EditOR_Text";
inline constexpr char kEmailKey[] = "EditEmail_Text";
inline constexpr char kIssuerKey[] = "Editkdevysta_Text";
inline constexpr char kCentreModeKey[] = "suiCheckBoxCentrum_Checked";
inline constexpr char kCheckVersionKey[] = "suiCheckBoxTestVerze_Checked";

// Stored names: the export window's section of zarn.ini and its keys.
inline constexpr char kExportSection[] = "TFdoXLS";
inline constexpr char kExportFolderKey[] = "Label1_Caption";  // the chosen folder

// Stored names: a window's position and size, in the window's section.
inline constexpr char kLeftKey[] = "Left";
inline constexpr char kTopKey[] = "Top";
inline constexpr char kWidthKey[] = "Width";
inline constexpr char kHeightKey[] = "Height";

// Stored names: the printer settings in SestDLL.ini.
inline constexpr char kPrinterSection[] = "Tiskarna";
inline constexpr char kPrinterNameKey[] = "Nazev";
inline constexpr char kPrinterPaperKey[] = "Papir";
inline constexpr char kPrinterOrientationKey[] = "Orientace";
inline constexpr char kPrinterMarginsKey[] = "Okraje";

// Stored names: files of the program folder that more than one window uses.
inline constexpr char kPeriodListFile[] = "obdobi.dtx";  // the periods offered in the form
inline constexpr char kSavedFilterName[] = "zarhla";     // the list's saved filter, zarhla.Fi_ and .Te_

// Stored names: the print layout zarn1.pts.
inline constexpr char kReportSection[] = "Sestava";
inline constexpr char kReportTitleKey[] = "Nadpis";
inline constexpr char kReportOrientationKey[] = "Orientace";
inline constexpr char kReportFontKey[] = "Pismo";
inline constexpr char kReportColumnsSection[] = "Sloupce";
inline constexpr char kReportTotalsSection[] = "Soucty";
// Stored names: the orientation values of both files.
inline constexpr char kLandscape[] = "nasirku";
inline constexpr char kPortrait[] = "navysku";

}  // namespace zarn::stored
