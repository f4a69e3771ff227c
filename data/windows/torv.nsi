; The installer of torv for Windows: makensis -DVERSION=x.y.z -DSOURCE=folder
; -DOUTFILE=setup.exe torv.nsi, where the folder is the one
; scripts/windows/assemble.sh lays out.
Unicode true
; A 64-bit installer, as the program is: it runs wherever torv can.
Target amd64-unicode
!include "MUI2.nsh"

Name "torv ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\torv"
InstallDirRegKey HKLM "Software\torv" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\torv"

; Notes in Software\torv that the installer made the key SUBKEY (it did not
; exist before), so that the uninstaller removes it again, and only it.
!macro RememberIfNew SUBKEY NOTE
    ClearErrors
    EnumRegKey $0 HKLM "${SUBKEY}" 0
    IfErrors 0 +2
        WriteRegDWORD HKLM "Software\torv" "${NOTE}" 1
!macroend

; Removes SUBKEY if the installer made it and nothing is left in it: a value
; that another program put there since keeps it.
!macro RemoveIfMade SUBKEY NOTE
    ReadRegDWORD $0 HKLM "Software\torv" "${NOTE}"
    StrCmp $0 "1" 0 +2
        DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${SUBKEY}"
!macroend

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "torv"
    SetShellVarContext all
    SetRegView 64
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "Software\torv" "InstallDir" "$INSTDIR"
    !insertmacro RememberIfNew "Software\Classes\.csv" "MadeCsvKey"
    !insertmacro RememberIfNew "Software\Classes\.csv\OpenWithProgids" "MadeCsvProgids"
    !insertmacro RememberIfNew "Software\Classes\.tsv" "MadeTsvKey"
    !insertmacro RememberIfNew "Software\Classes\.tsv\OpenWithProgids" "MadeTsvProgids"

    ; Sessions open in torv; tables of events are offered in «Открыть с помощью».
    WriteRegStr HKLM "Software\Classes\.torv" "" "torv.session"
    WriteRegStr HKLM "Software\Classes\torv.session" "" "Сеанс torv"
    WriteRegStr HKLM "Software\Classes\torv.session\DefaultIcon" "" "$INSTDIR\torv.exe,0"
    WriteRegStr HKLM "Software\Classes\torv.session\shell\open\command" "" '"$INSTDIR\torv.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\torv.table" "" "Таблица событий"
    WriteRegStr HKLM "Software\Classes\torv.table\shell\open\command" "" '"$INSTDIR\torv.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\.csv\OpenWithProgids" "torv.table" ""
    WriteRegStr HKLM "Software\Classes\.tsv\OpenWithProgids" "torv.table" ""

    CreateDirectory "$SMPROGRAMS\torv"
    CreateShortcut "$SMPROGRAMS\torv\torv.lnk" "$INSTDIR\torv.exe" "" "$INSTDIR\torv.exe" 0 \
        SW_SHOWNORMAL "" "Прогноз дат и величин будущих событий"
    CreateShortcut "$SMPROGRAMS\torv\Удалить torv.lnk" "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "torv"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "torv"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\torv.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, and nothing the user made: the
; sessions in %APPDATA%\torv stay.
Section "Uninstall"
    SetShellVarContext all
    SetRegView 64
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\translations"
    Delete "$INSTDIR\*.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\qt.conf"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\torv\torv.lnk"
    Delete "$SMPROGRAMS\torv\Удалить torv.lnk"
    RMDir "$SMPROGRAMS\torv"
    DeleteRegValue HKLM "Software\Classes\.csv\OpenWithProgids" "torv.table"
    DeleteRegValue HKLM "Software\Classes\.tsv\OpenWithProgids" "torv.table"
    !insertmacro RemoveIfMade "Software\Classes\.csv\OpenWithProgids" "MadeCsvProgids"
    !insertmacro RemoveIfMade "Software\Classes\.csv" "MadeCsvKey"
    !insertmacro RemoveIfMade "Software\Classes\.tsv\OpenWithProgids" "MadeTsvProgids"
    !insertmacro RemoveIfMade "Software\Classes\.tsv" "MadeTsvKey"
    ReadRegStr $0 HKLM "Software\Classes\.torv" ""
    StrCmp $0 "torv.session" 0 +2
        DeleteRegKey HKLM "Software\Classes\.torv"
    DeleteRegKey HKLM "Software\Classes\torv.session"
    DeleteRegKey HKLM "Software\Classes\torv.table"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\torv"
SectionEnd
