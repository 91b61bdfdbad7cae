; setupzar.exe: installs the register (zarn.exe), the updater (zembu.exe),
; the DBF tool (dbftool.exe), the libraries they load and the print layout.
;
; The register's update check downloads this installer and starts it as
; "setupzar.exe" or "setupzar.exe /DIR="<drive>\program files\tromix\tarvol05\zarn05""
; and ends itself; so the installer first waits until the programs it
; replaces have ended. /S runs it without pages. Files the user keeps
; (zarn.ini, zembu.ini, obdobi.dtx, data\, zarhla.Fi_ and .Te_, zarn.slo)
; are not part of it and are never touched.
;
; Built by installer/make-setupzar, which passes the paths:
;   VERSION   a.b.c.d      ZARN, ZEMBU, DBFTOOL   the built programs
;   SDK       the prefix of the Windows libraries (bin\, plugins\)
;   CATALOGUE qtbase_cs.qm  LAYOUT  zarn1.pts     OUT_FILE  setupzar.exe

; A 64-bit installer for 64-bit programs; it also runs where no 32-bit
; subsystem is installed.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Evidence licenčních poplatků"
; How long the installer waits for the programs to end before it asks.
!define WAIT_STEPS 120
!define WAIT_STEP_MS 500

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\tromix\tarvol05\zarn05"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1029 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1029 "FileDescription" "Instalace programu ${PRODUCT}"
VIAddVersionKey /LANG=1029 "CompanyName" "Tromix"
VIAddVersionKey /LANG=1029 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1029 "LegalCopyright" "Tromix"
VIAddVersionKey /LANG=1029 "OriginalFilename" "setupzar.exe"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Czech"

; /DIR="folder" names the installation folder, as the register passes it
; for an installation on a removable disk.
Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DIR=" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 != ""
    StrCpy $INSTDIR $R1
  ${EndIf}
FunctionEnd

; Waits until the program file $R9 in the installation folder can be opened
; for writing, which Windows refuses while the program runs. After
; WAIT_STEPS tries the user may retry or give up; a silent installation
; gives up.
Function WaitUntilProgramEnded
  StrCpy $R8 0
  ${DoWhile} ${FileExists} "$INSTDIR\$R9"
    ClearErrors
    FileOpen $R7 "$INSTDIR\$R9" a
    ${IfNot} ${Errors}
      FileClose $R7
      ${Break}
    ${EndIf}
    IntOp $R8 $R8 + 1
    ${If} $R8 >= ${WAIT_STEPS}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Program $R9 stále běží.$\r$\nUkončete jej a zvolte Opakovat, nebo instalaci zrušte." \
        /SD IDCANCEL IDRETRY retry
      SetErrorLevel 3
      Abort "Program $R9 stále běží; instalace byla zrušena."
      retry:
      StrCpy $R8 0
    ${EndIf}
    Sleep ${WAIT_STEP_MS}
  ${Loop}
FunctionEnd

; Installs one file. A program that has just ended may hold its file for a
; moment longer; a file that cannot be written is tried again for ten
; seconds (silently too, where NSIS would otherwise skip it and report
; success), then the installation stops with exit code 4.
!macro InstallFile SOURCE
  StrCpy $R6 0
  ${Do}
    ClearErrors
    File "${SOURCE}"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    IntOp $R6 $R6 + 1
    ${If} $R6 >= 20
      SetErrorLevel 4
      Abort "Soubor ${SOURCE} nelze zapsat do $OUTDIR; instalace byla zrušena."
    ${EndIf}
    Sleep 500
  ${Loop}
!macroend

Section "Program"
  StrCpy $R9 "zarn.exe"
  Call WaitUntilProgramEnded
  StrCpy $R9 "zembu.exe"
  Call WaitUntilProgramEnded
  StrCpy $R9 "dbftool.exe"
  Call WaitUntilProgramEnded

  SetOverwrite on
  SetOutPath "$INSTDIR"
  !insertmacro InstallFile "${ZARN}"
  !insertmacro InstallFile "${ZEMBU}"
  !insertmacro InstallFile "${DBFTOOL}"
  !insertmacro InstallFile "${LAYOUT}"
  !insertmacro InstallFile "${SDK}/bin/Qt6Core.dll"
  !insertmacro InstallFile "${SDK}/bin/Qt6Gui.dll"
  !insertmacro InstallFile "${SDK}/bin/Qt6Widgets.dll"
  !insertmacro InstallFile "${SDK}/bin/Qt6PrintSupport.dll"
  !insertmacro InstallFile "${SDK}/bin/libmariadb.dll"
  !insertmacro InstallFile "${SDK}/bin/libcurl.dll"
  !insertmacro InstallFile "${SDK}/bin/libstdc++-6.dll"
  !insertmacro InstallFile "${SDK}/bin/libgcc_s_seh-1.dll"
  !insertmacro InstallFile "${SDK}/bin/libwinpthread-1.dll"
  SetOutPath "$INSTDIR\platforms"
  !insertmacro InstallFile "${SDK}/plugins/platforms/qwindows.dll"
  SetOutPath "$INSTDIR\styles"
  !insertmacro InstallFile "${SDK}/plugins/styles/qwindowsvistastyle.dll"
  SetOutPath "$INSTDIR\translations"
  !insertmacro InstallFile "${CATALOGUE}"
  CreateDirectory "$INSTDIR\data"
SectionEnd
