; The per-user installer of the Windows folder: into %LOCALAPPDATA%\Programs\Velmora without
; administrator rights, a Start-menu shortcut, and an "Apps & features" entry. cmake/
; windows_installer.cmake writes the two file lists from the deployed folder and runs makensis
; with the defines below, so the uninstaller removes exactly the files this installer put there.
;   VERSION      the app's version, 3.1.1.0
;   COMPANY      the publisher
;   COPYRIGHT    its copyright line
;   ICON         velmora.ico
;   FILE_LISTS   the folder of install_files.nsh and uninstall_files.nsh
;   SIZE_KB      the installed size, for the entry
;   OUTFILE      the installer to write
;   SIGN         (optional) the command that signs a file, "%1" its path: signs the uninstaller
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /FINAL zlib
ManifestDPIAware true

!include LogicLib.nsh
!include FileFunc.nsh

!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
; Where the app's "start with the computer" switch has the member's sign-in start it, and the mark
; Windows' Startup apps keeps when the member turns that off there.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define STARTUP_APPROVED_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"

Name "Velmora"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velmora"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${COMPANY}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Velmora"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "FileDescription" "Velmora setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

!ifdef SIGN
!uninstfinalize '${SIGN}'
!endif

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var previous
Var purge
Var update
Var autostart

Function .onInit
  SetShellVarContext current
FunctionEnd

Section "Velmora"
  ; A version already installed goes first, by its own uninstaller, so that none of its files
  ; stay behind; the member's data stays, as it does on every uninstall.
  ReadRegStr $previous HKCU "${APP_KEY}" "InstallLocation"
  ; The member's start with the sign-in stays through it (/UPDATE), and names this copy after it.
  ReadRegStr $autostart HKCU "${RUN_KEY}" "Velmora"
  ${If} $previous != ""
  ${AndIf} ${FileExists} "$previous\uninstall.exe"
    ExecWait '"$previous\uninstall.exe" /S /UPDATE _?=$previous'
    Delete "$previous\uninstall.exe"
    RMDir "$previous"
  ${EndIf}

  !include "${FILE_LISTS}\install_files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0
  ${If} $previous != ""
  ${AndIf} $autostart == '"$previous\velmora.exe" --background'
    WriteRegStr HKCU "${RUN_KEY}" "Velmora" '"$INSTDIR\velmora.exe" --background'
  ${EndIf}

  WriteRegStr HKCU "${APP_KEY}" "DisplayName" "Velmora"
  WriteRegStr HKCU "${APP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${APP_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${APP_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe,0"
  WriteRegStr HKCU "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${APP_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${APP_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext current
  ; The member's own data (%APPDATA%\velmora and the stored sign-in) stays unless asked:
  ; /PURGE on the command line, or yes to the question of an uninstall that is not silent.
  ; /UPDATE: the installer of a newer version removes this one, and the member's choices stay.
  StrCpy $purge ""
  StrCpy $update ""
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/UPDATE" $1
  ${IfNot} ${Errors}
    StrCpy $update "yes"
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    StrCpy $purge "yes"
  ${ElseIfNot} ${Silent}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
      "ลบการตั้งค่าและการเข้าสู่ระบบที่บันทึกไว้ของคุณด้วยหรือไม่?$\n$\nRemove your settings and saved sign-in too?" \
      IDNO keep
    StrCpy $purge "yes"
    keep:
  ${EndIf}
FunctionEnd

Section "Uninstall"
  !include "${FILE_LISTS}\uninstall_files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Velmora.lnk"
  DeleteRegKey HKCU "${APP_KEY}"
  ; The start with the sign-in goes when it starts this copy, unless a newer version takes its
  ; place; one that names another copy (an unpacked folder) is that copy's.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Velmora"
  ${If} $update != "yes"
  ${AndIf} $0 == '"$INSTDIR\velmora.exe" --background'
    DeleteRegValue HKCU "${RUN_KEY}" "Velmora"
    DeleteRegValue HKCU "${STARTUP_APPROVED_KEY}" "Velmora"
  ${EndIf}
  ${If} $purge == "yes"
    RMDir /r "$APPDATA\velmora"
    ; The session token in the Credential Manager (CRED_TYPE_GENERIC), under the app's own name
    ; and under the bare one of versions before it, should one never have been moved.
    System::Call 'advapi32::CredDeleteW(w "${CREDENTIAL}", i 1, i 0) i .r0'
    System::Call 'advapi32::CredDeleteW(w "${LEGACY_CREDENTIAL}", i 1, i 0) i .r0'
  ${EndIf}
SectionEnd
