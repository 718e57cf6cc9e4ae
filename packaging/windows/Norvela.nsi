; Norvela for one user: installed under the user's own profile, so no administrator
; rights are asked for. Built by CMake (packaging/windows/CMakeLists.txt), which defines
; NORVELA_PROGRAMS (the generated list of programs), NORVELA_SETUP (the output file),
; NORVELA_SHORTCUT (the program the Start-menu shortcut starts) and NORVELA_VERSION.
; Both the installer and the uninstaller take /S for a silent run.
;
; An upgrade goes where the last installation went (InstallLocation of the uninstall
; entry), closes running clients in order first (their owner window takes WM_CLOSE and
; writes the state) and starts them again afterwards. Installed elsewhere on purpose
; (/D=), it removes the programs of the old folder and moves the start at log-on along.

; A 64-bit installer, like the programs it carries (it also runs where wine has no
; 32-bit part).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "${NORVELA_PROGRAMS}"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "WinVer.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvela"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_KEY "Software\VB and VBA Program Settings\Temper\Settings"
; The class of the client's hidden owner window (client/win/frmMain.h).
!define OWNER_CLASS "Norvela.Owner"
; The programs need Windows 10 version 1607 (per-monitor DPI functions).
!define MINIMUM_BUILD 14393

Name "Norvela"
OutFile "${NORVELA_SETUP}"
InstallDir "$LOCALAPPDATA\Programs\Norvela"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var previousFolder  ; where the last installation went ("" for none)
Var restartClient   ; the client that ran before the upgrade ("" for none)

Function .onInit
  SetShellVarContext current
  ${IfNot} ${AtLeastWin10}
  ${OrIfNot} ${AtLeastBuild} ${MINIMUM_BUILD}
    MessageBox MB_OK|MB_ICONSTOP \
      "Norvela работает в Windows 10 версии 1607 и новее. На этой системе её не установить." \
      /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  ReadRegStr $previousFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
FunctionEnd

; Closes every running client in order: its owner window takes WM_CLOSE, writes the
; window state and the last measurement, and the client ends. Waits up to 20 s.
Function CloseClients
  StrCpy $restartClient ""
  StrCpy $R1 0
  loop:
    FindWindow $R0 "${OWNER_CLASS}" ""
    StrCmp $R0 0 done
    StrCpy $restartClient "${NORVELA_SHORTCUT}"
    SendMessage $R0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    Sleep 200
    IntOp $R1 $R1 + 1
    IntCmp $R1 100 done loop done
  done:
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Deletes the programs an earlier installation put into a folder.
!macro NORVELA_DELETE_PROGRAMS folder
  Delete "${folder}\Norvela.exe"
  Delete "${folder}\NorvelaX.exe"
  Delete "${folder}\Brisnel.dll"
  Delete "${folder}\temper-server.exe"
!macroend

Section "Norvela"
  Call CloseClients
  SetOutPath "$INSTDIR"
  !insertmacro NORVELA_INSTALL_PROGRAMS
  ; Installed into another folder than last time: the old copy goes, so that nothing
  ; starts it any more.
  ${If} $previousFolder != ""
  ${AndIf} $previousFolder != $INSTDIR
    !insertmacro NORVELA_DELETE_PROGRAMS $previousFolder
    Delete "$previousFolder\Uninstall.exe"
    RMDir "$previousFolder"
  ${EndIf}
  ; The start at log-on, where the user has it, starts this copy.
  ReadRegStr $R0 HKCU "${RUN_KEY}" "Pelunor"
  ${If} $R0 != ""
  ${AndIf} "${NORVELA_SHORTCUT}" != ""
    WriteRegStr HKCU "${RUN_KEY}" "Pelunor" '"$INSTDIR\${NORVELA_SHORTCUT}"'
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  !if "${NORVELA_SHORTCUT}" != ""
    CreateShortcut "$SMPROGRAMS\Norvela.lnk" "$INSTDIR\${NORVELA_SHORTCUT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${NORVELA_SHORTCUT}"
  !endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Norvela"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${NORVELA_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Norvela"
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  IntFmt $R0 "0x%08X" $R0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $R0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ${If} $restartClient != ""
    Exec '"$INSTDIR\$restartClient"'
  ${EndIf}
SectionEnd

; Deletes a program of the folder; one that cannot be deleted (it is running) is added
; to the list in $1.
!macro NORVELA_REMOVE_PROGRAM name
  ClearErrors
  Delete "$INSTDIR\${name}"
  IfErrors 0 +2
  StrCpy $1 "$1 ${name}"
!macroend

; The programs, the shortcut, the start at log-on ("Pelunor") and this entry go. The
; user's settings under "Software\VB and VBA Program Settings\Temper" and the history of
; measurements in "%LOCALAPPDATA%\Norvela" (history.sqlite) stay: they are the user's
; data, and a later installation finds them. The installation itself adds nothing for the
; history: SQLite and the chart are inside the programs, GDI+ comes with Windows. A program that is still running cannot be deleted: then the
; uninstaller and its entry stay too, so that it can be run again once it has ended (a
; silent run ends with exit code 2).
Section "Uninstall"
  retry:
  StrCpy $1 ""
  !insertmacro NORVELA_REMOVE_PROGRAM "Norvela.exe"
  !insertmacro NORVELA_REMOVE_PROGRAM "NorvelaX.exe"
  !insertmacro NORVELA_REMOVE_PROGRAM "Brisnel.dll"
  !insertmacro NORVELA_REMOVE_PROGRAM "temper-server.exe"
  StrCmp $1 "" removed
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "Не удалось удалить:$1.$\r$\nЗакройте Norvela и сообщение о новой версии и нажмите «Повтор»." \
    /SD IDCANCEL IDRETRY retry
  SetErrorLevel 2
  Abort "Программы Norvela ещё работают:$1"

  removed:
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Norvela.lnk"
  ; Nothing starts at log-on any more: the client's own check box says so too, should
  ; the user install again (the settings stay).
  DeleteRegValue HKCU "${RUN_KEY}" "Pelunor"
  ReadRegStr $R0 HKCU "${SETTINGS_KEY}" "ARun"
  ${If} $R0 != ""
    WriteRegStr HKCU "${SETTINGS_KEY}" "ARun" "False"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
