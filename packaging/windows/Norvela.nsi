; Norvela for one user: installed under the user's own profile, so no administrator
; rights are asked for. Built by CMake (packaging/windows/CMakeLists.txt), which defines
; NORVELA_PROGRAMS (the generated list of programs), NORVELA_SETUP (the output file),
; NORVELA_SHORTCUT (the program the Start-menu shortcut starts) and NORVELA_VERSION.
; Both the installer and the uninstaller take /S for a silent run.

; A 64-bit installer, like the programs it carries (it also runs where wine has no
; 32-bit part).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "${NORVELA_PROGRAMS}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvela"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Norvela"
OutFile "${NORVELA_SETUP}"
InstallDir "$LOCALAPPDATA\Programs\Norvela"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Norvela"
  SetOutPath "$INSTDIR"
  !insertmacro NORVELA_INSTALL_PROGRAMS
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  !if "${NORVELA_SHORTCUT}" != ""
    CreateShortcut "$SMPROGRAMS\Norvela.lnk" "$INSTDIR\${NORVELA_SHORTCUT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${NORVELA_SHORTCUT}"
  !endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Norvela"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${NORVELA_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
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
; user's settings under "Software\VB and VBA Program Settings\Temper" stay, so a later
; installation finds them. A program that is still running cannot be deleted: then the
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
  DeleteRegValue HKCU "${RUN_KEY}" "Pelunor"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
