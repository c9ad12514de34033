; The setup program of Dagamo Pro for Windows (64-bit), made by scripts/windows:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder with dagamo.exe> -DOUTFILE=<setup.exe> -DICON=<dagamo.ico> dagamo.nsi
; Installs into Program Files with a Start-menu entry and a desktop icon and
; registers the uninstaller. "/S" installs and uninstalls without questions.
; The shop's data (database, backups) lives in the user's own folders and is
; never touched by the uninstaller.

Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Dagamo Pro - Kasir Rapi Tiap Hari"
!define SHORTNAME "Dagamo Pro"
!define COMPANY "Dagamo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DagamoPro"

Name "${SHORTNAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${SHORTNAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT}"

VIProductVersion "${VERSION}.1"
VIAddVersionKey /LANG=1057 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1057 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1057 "LegalCopyright" "© ${COMPANY}"
VIAddVersionKey /LANG=1057 "FileDescription" "Pemasang ${SHORTNAME}"
VIAddVersionKey /LANG=1057 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1057 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\dagamo.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Indonesian"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${SHORTNAME} memerlukan Windows 64-bit." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Dagamo Pro" SecMain
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${SHORTNAME}"
  CreateShortcut "$SMPROGRAMS\${SHORTNAME}\${SHORTNAME}.lnk" "$INSTDIR\dagamo.exe" "" "$INSTDIR\dagamo.exe" 0
  CreateShortcut "$SMPROGRAMS\${SHORTNAME}\Hapus ${SHORTNAME}.lnk" "$INSTDIR\uninstall.exe"
  CreateShortcut "$DESKTOP\${SHORTNAME}.lnk" "$INSTDIR\dagamo.exe" "" "$INSTDIR\dagamo.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dagamo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$DESKTOP\${SHORTNAME}.lnk"
  Delete "$SMPROGRAMS\${SHORTNAME}\${SHORTNAME}.lnk"
  Delete "$SMPROGRAMS\${SHORTNAME}\Hapus ${SHORTNAME}.lnk"
  RMDir "$SMPROGRAMS\${SHORTNAME}"

  ; Only what the setup program put there: a folder chosen by the user may
  ; hold other files. The shop's data is in AppData and Documents, not here.
  RMDir /r "$INSTDIR\data"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\fonts"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\dagamo.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
