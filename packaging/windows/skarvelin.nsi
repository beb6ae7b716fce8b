; The Windows installer of the game, made by `scripts/windows.sh bundle`
; with NSIS 3's makensis, which passes in:
;   VERSION     the game's version (1.0.0)
;   EXE         skarvelin.exe
;   DATA        the data folder (its files only: the game has no subfolders)
;   DATA_LIST   an .nsh file with one `${DATA_FILE} "name"` line per file
;               of DATA, so that the uninstaller removes what was put there
;               and nothing a player added
;   README      README.txt, with CRLF line endings
;   LICENCES    the notices of every library linked into the game
;               (scripts/notices.sh), and LICENCES_LIST an .nsh file with one
;               `${LICENCE_FILE} "name"` line per file in it
;   ICON        skarvelin.ico
;   OUTFILE     the installer to write
;
; It installs for the current user only, without administrator rights, as
;   $INSTDIR\bin\skarvelin.exe
;   $INSTDIR\share\skarvelin\...   the data: the game's rule for an installed
;                                  copy, which then keeps its settings in
;                                  %APPDATA%\Skarvelin (never touched here)
;   $INSTDIR\README.txt, $INSTDIR\LICENCES\..., $INSTDIR\uninstall.exe
; with a Start-menu shortcut and an entry in the system's list of programs.

Unicode true
; The game is 64-bit only, and so is the installer: a Windows that cannot
; run it cannot run the game either (and Wine without its 32-bit half can).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define NAME "Skarvelin"
!define PUBLISHER "Skarvelin maintainers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Skarvelin"
!define SHARE "$INSTDIR\share\skarvelin"

Name "${NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Skarvelin"
; A second install over the first goes where the first went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} installer"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Skarvelin ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This puts the arcade shooter Skarvelin on this computer, for you alone: no administrator is needed.$\r$\n$\r$\nAliens are carrying the planet's humanoids away. Your ship is all that stands in their way.$\r$\n$\r$\nClick Next to go on."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Where the game goes"
!define MUI_PAGE_HEADER_SUBTEXT "A folder of your own: no administrator needed."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Folder for Skarvelin"
!define MUI_DIRECTORYPAGE_TEXT_TOP "Skarvelin goes into the folder below. Your scores and settings are kept elsewhere, in your own application data, and stay there if the game is removed."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "Putting Skarvelin in place"
!define MUI_PAGE_HEADER_SUBTEXT "The game, its pictures, sounds and music are being copied."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Skarvelin is in place"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Everything was copied."
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Skarvelin is ready"
!define MUI_FINISHPAGE_TEXT "Start it from the Start menu whenever you like. F11 switches to full screen; Q and W held together on the title quit."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Play Skarvelin now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_TEXT "Removing Skarvelin"
!define MUI_PAGE_HEADER_SUBTEXT "Your scores are not removed."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Skarvelin's folder"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Skarvelin is removed from the folder below. Your best scores and settings stay in %APPDATA%\Skarvelin for a later install."
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_TEXT "Removing Skarvelin"
!define MUI_PAGE_HEADER_SUBTEXT "The game's files are being deleted."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Skarvelin is removed"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Your scores and settings stay for a later install."
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Started as the shortcut starts it: from its own folder.
Function StartGame
  SetOutPath "$INSTDIR\bin"
  Exec '"$INSTDIR\bin\skarvelin.exe"'
FunctionEnd

; The game running from the install folder keeps its files open, and Windows
; lets no program replace or delete them then: an install over it or an
; uninstall would leave half a game, or an orphan with no uninstaller left.
; A running skarvelin.exe cannot be opened for writing: the player is asked
; to close it and try again; a silent run (or a player who cancels) ends
; with status 3 and nothing changed.
!define GAME_RUNNING_STATUS 3
!macro WAIT_FOR_GAME_CLOSED UN
Function ${UN}WaitForGameClosed
  again:
  IfFileExists "$INSTDIR\bin\skarvelin.exe" 0 closed
  ClearErrors
  FileOpen $0 "$INSTDIR\bin\skarvelin.exe" a
  IfErrors running
  FileClose $0
  Goto closed
  running:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Skarvelin is running. Close the game, then choose Retry." /SD IDCANCEL IDRETRY again
  SetErrorLevel ${GAME_RUNNING_STATUS}
  Quit
  closed:
FunctionEnd
!macroend
!insertmacro WAIT_FOR_GAME_CLOSED ""
!insertmacro WAIT_FOR_GAME_CLOSED "un."

!macro INSTALL_DATA_FILE NAME
  File "${DATA}/${NAME}"
!macroend
!macro REMOVE_DATA_FILE NAME
  Delete "${SHARE}\${NAME}"
!macroend
!macro INSTALL_LICENCE_FILE NAME
  File "${LICENCES}/${NAME}"
!macroend
!macro REMOVE_LICENCE_FILE NAME
  Delete "$INSTDIR\LICENCES\${NAME}"
!macroend

Section "Skarvelin"
  SetShellVarContext current
  Call WaitForGameClosed

  SetOutPath "$INSTDIR\bin"
  File "${EXE}"
  SetOutPath "${SHARE}"
  !define DATA_FILE "!insertmacro INSTALL_DATA_FILE"
  !include "${DATA_LIST}"
  !undef DATA_FILE
  SetOutPath "$INSTDIR\LICENCES"
  !define LICENCE_FILE "!insertmacro INSTALL_LICENCE_FILE"
  !include "${LICENCES_LIST}"
  !undef LICENCE_FILE
  SetOutPath "$INSTDIR"
  File "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the one last set: bin, where the game
  ; finds its data as an installed copy's (no data\ there).
  SetOutPath "$INSTDIR\bin"
  CreateShortCut "$SMPROGRAMS\Skarvelin.lnk" "$INSTDIR\bin\skarvelin.exe" "" \
    "$INSTDIR\bin\skarvelin.exe" 0 SW_SHOWNORMAL "" "Skarvelin, an arcade shooter"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\skarvelin.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there goes, then the folders it made if they
; are empty: a save or a file of the player's in them keeps them.
Section "Uninstall"
  SetShellVarContext current
  Call un.WaitForGameClosed

  Delete "$SMPROGRAMS\Skarvelin.lnk"
  Delete "$INSTDIR\bin\skarvelin.exe"
  !define DATA_FILE "!insertmacro REMOVE_DATA_FILE"
  !include "${DATA_LIST}"
  !undef DATA_FILE
  !define LICENCE_FILE "!insertmacro REMOVE_LICENCE_FILE"
  !include "${LICENCES_LIST}"
  !undef LICENCE_FILE
  RMDir "$INSTDIR\LICENCES"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "${SHARE}"
  RMDir "$INSTDIR\share"
  RMDir "$INSTDIR\bin"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
