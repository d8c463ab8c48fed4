; The Windows x64 installer of Velmora, built by scripts/windows-installer with Debian's makensis:
;
;     makensis -INPUTCHARSET UTF8 -DVERSION=1.5.1 -DBUNDLE=.../Velmora.vst3 -DLICENCE=.../LICENSE.txt
;              -DOUTFILE=.../Velmora-1.5.1-windows-x64-setup.exe installer.nsi
;
; It puts the bundle, the whole Velmora.vst3 folder, in Common Files\VST3, where every VST3 host on
; Windows looks, and the uninstaller with the licence in Program Files\Torresonante\Velmora: nothing
; but the bundle goes in the folder the hosts scan. It speaks English or Spanish as Windows does and
; runs silently with /S, the uninstaller too. The user's settings (%APPDATA%\Torresonante) and own
; themes (Documents\Torresonante\Temas) belong to the user: neither the installer nor the
; uninstaller goes near them.

!macro VelmoraNeeds NAME
    !ifndef ${NAME}
        !error "${NAME} is given with -D: VERSION, BUNDLE, LICENCE and OUTFILE (scripts/windows-installer)"
    !endif
!macroend
!insertmacro VelmoraNeeds VERSION
!insertmacro VelmoraNeeds BUNDLE
!insertmacro VelmoraNeeds LICENCE
!insertmacro VelmoraNeeds OUTFILE

; A 64-bit installer: Windows' own loader refuses it on 32-bit Windows, and it sees the 64-bit
; Program Files, Common Files and registry as they are, with no WOW64 redirection to undo. Built as a
; 32-bit one it would still install in the right places (the 64-bit folders, SetRegView 64) and
; refuse 32-bit Windows in .onInit.
!ifndef TARGET
    !define TARGET amd64-unicode
!endif
Target ${TARGET}
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define BUNDLE_NAME "Velmora.vst3"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

Name "Velmora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Torresonante\Velmora"
BrandingText "Torresonante"
; A file that cannot be written fails the install: a bundle with an old file among new ones would
; load as neither version.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Velmora"
VIAddVersionKey /LANG=1033 "CompanyName" "Torresonante"
VIAddVersionKey /LANG=1033 "FileDescription" "Velmora ${VERSION} (VST3, Windows x64) setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GNU General Public License, version 3"

!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(VelmoraWelcome)"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(VelmoraUninstallTop)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; No dialog asks for the language: Windows' UI language picks it (Spanish for any Spanish, English
; for everything else, the first language being the one used when none matches).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Spanish"

LangString VelmoraWelcome ${LANG_ENGLISH} "This installs Velmora ${VERSION}, the VST3 meter by Torresonante, in ${VST3_FOLDER}, where every VST3 host looks for plug-ins.$\r$\n$\r$\nClose your audio hosts before you go on.$\r$\n$\r$\n$_CLICK"
LangString VelmoraWelcome ${LANG_SPANISH} "Esto instala Velmora ${VERSION}, el medidor VST3 de Torresonante, en ${VST3_FOLDER}, donde todos los anfitriones VST3 buscan los plug-ins.$\r$\n$\r$\nCierre sus anfitriones de audio antes de continuar.$\r$\n$\r$\n$_CLICK"
LangString VelmoraUninstallTop ${LANG_ENGLISH} "Velmora will be removed from ${VST3_FOLDER}. Your settings and your own themes stay where they are."
LangString VelmoraUninstallTop ${LANG_SPANISH} "Velmora se quitará de ${VST3_FOLDER}. Sus ajustes y sus temas propios se quedan donde están."
LangString VelmoraNeeds64Bit ${LANG_ENGLISH} "Velmora is a 64-bit plug-in: it needs 64-bit Windows."
LangString VelmoraNeeds64Bit ${LANG_SPANISH} "Velmora es un plug-in de 64 bits: necesita Windows de 64 bits."
LangString VelmoraNeedsAdmin ${LANG_ENGLISH} "Velmora is installed for every user of this computer, in Program Files: run this as an administrator."
LangString VelmoraNeedsAdmin ${LANG_SPANISH} "Velmora se instala para todos los usuarios del equipo, en Archivos de programa: ejecute esto como administrador."
LangString VelmoraInUse ${LANG_ENGLISH} "${VST3_FOLDER}\${BUNDLE_NAME} is in use: close every host that has Velmora loaded, then run this again."
LangString VelmoraInUse ${LANG_SPANISH} "${VST3_FOLDER}\${BUNDLE_NAME} está en uso: cierre los anfitriones que tengan Velmora cargado y vuelva a ejecutar esto."

; Both ends refuse the same things before they change anything. In silent mode a message box takes
; its /SD answer at once and the exit code says what happened.
!macro VelmoraChecks
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "$(VelmoraNeeds64Bit)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_ICONSTOP|MB_OK "$(VelmoraNeedsAdmin)" /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
!macroend

Function .onInit
    !insertmacro VelmoraChecks
FunctionEnd

Section "Velmora" SectionVelmora
    SectionIn RO

    ; The old bundle goes first, whole: a file the new version no longer has would otherwise stay
    ; in the bundle and be read by the hosts with the new module.
    RMDir /r "${VST3_FOLDER}\${BUNDLE_NAME}"
    ${If} ${FileExists} "${VST3_FOLDER}\${BUNDLE_NAME}\*.*"
        ; A host still holds the module: Windows will not delete a loaded DLL.
        MessageBox MB_ICONSTOP|MB_OK "$(VelmoraInUse)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}

    SetOutPath "${VST3_FOLDER}\${BUNDLE_NAME}"
    File /r "${BUNDLE}\*"

    SetOutPath "$INSTDIR"
    File "/oname=LICENSE.txt" "${LICENCE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    SetOutPath "$TEMP"

    ; The entry in Windows' list of programs, written anew so that nothing of an older version's
    ; entry stays. The size is what the install put on disk, in KB.
    ${GetSize} "${VST3_FOLDER}\${BUNDLE_NAME}" "/S=0K" $0 $1 $2
    ${GetSize} "$INSTDIR" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmora"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Torresonante"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The uninstaller speaks the language the install spoke.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Installer Language" "$LANGUAGE"
SectionEnd

Function un.onInit
    !insertmacro VelmoraChecks
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Installer Language"
    ${If} $0 != ""
        StrCpy $LANGUAGE $0
    ${EndIf}
FunctionEnd

Section "Uninstall"
    SetOutPath "$TEMP"
    RMDir /r "${VST3_FOLDER}\${BUNDLE_NAME}"
    ${If} ${FileExists} "${VST3_FOLDER}\${BUNDLE_NAME}\*.*"
        ; The entry stays, so that the uninstall can be run again once the hosts are closed.
        MessageBox MB_ICONSTOP|MB_OK "$(VelmoraInUse)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}

    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; Torresonante's folder in Program Files goes only if nothing else of ours is in it.
    RMDir "$PROGRAMFILES64\Torresonante"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
