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

; The programs, the shortcut, the start at log-on ("Pelunor") and this entry go. The
; user's settings under "Software\VB and VBA Program Settings\Temper" stay, so a later
; installation finds them.
Section "Uninstall"
  Delete "$INSTDIR\Norvela.exe"
  Delete "$INSTDIR\NorvelaX.exe"
  Delete "$INSTDIR\Brisnel.dll"
  Delete "$INSTDIR\temper-server.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Norvela.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "Pelunor"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
