; Vorzel's Windows installer (NSIS 3, a 64-bit installer), built by the Windows build's vorzel_windows target:
;   makensis -DVERSION=x.y.z -DAPP_EXE=<Vorzel.exe> -DFACTORY_EXE=<vorzel-factory.exe> -DVST3_BUNDLE=<Vorzel.vst3 folder>
;            -DICON=<app .ico> -DSIDE_BITMAP=<164x314 .bmp> -DLICENSE_FILE=<LICENSE.txt> -DREADME_FILE=<README.txt>
;            -DOUTFILE=<setup .exe> installer.nsi
; It installs Vorzel.exe in Program Files\Vorzel with a Start-menu shortcut for all users, the Vorzel.vst3 bundle
; in the common VST3 folder (Program Files\Common Files\VST3) where every VST3 host looks, and registers its
; uninstaller with Windows (Settings > Apps, or Add or Remove Programs). Both run silently with /S. The licence
; (shown on its own page first) and the readme go beside Vorzel.exe as LICENSE.txt and README.txt.
; The factory library (wavetables and presets, in Factory beside Vorzel.exe, where the app looks for it) is written
; by vorzel-factory.exe once it is installed: the presets name their tables by absolute path, which only the
; installed machine knows.

!ifndef VERSION | APP_EXE | FACTORY_EXE | VST3_BUNDLE | ICON | SIDE_BITMAP | LICENSE_FILE | README_FILE | OUTFILE
    !error "VERSION, APP_EXE, FACTORY_EXE, VST3_BUNDLE, ICON, SIDE_BITMAP, LICENSE_FILE, README_FILE and OUTFILE must be defined (-D...)"
!endif

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUCT "Vorzel"
!define PUBLISHER "Vorzel"
!define WEBSITE "https://vorzel.example.org"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall.exe"
!define VST3_FOLDER "$COMMONFILES64\VST3"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "LegalCopyright" "Vorzel developers, GPL-3"

!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64 ; the uninstall entry belongs in the 64-bit registry, beside other 64-bit programs
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "${PRODUCT}" SectionMain
    SectionIn RO
    SetShellVarContext all ; the shortcut is for every user, like the program and the plug-in

    SetOutPath "$INSTDIR"
    File "/oname=Vorzel.exe" "${APP_EXE}"
    File "/oname=vorzel-factory.exe" "${FACTORY_EXE}"
    File "/oname=LICENSE.txt" "${LICENSE_FILE}"
    File "/oname=README.txt" "${README_FILE}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; The factory library for this install folder. Without it the app still runs, only without factory sounds.
    DetailPrint "Writing the factory sounds"
    nsExec::ExecToLog '"$INSTDIR\vorzel-factory.exe" --beside-program'
    Pop $0
    ${If} $0 != 0
        DetailPrint "The factory sounds could not be written ($0)"
    ${EndIf}

    SetOutPath "${VST3_FOLDER}"
    File /r "${VST3_BUNDLE}"

    SetOutPath "$INSTDIR" ; the shortcut's working folder
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Vorzel.exe" "" "$INSTDIR\Vorzel.exe" 0

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "${VST3_FOLDER}\Vorzel.vst3" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vorzel.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    RMDir /r "${VST3_FOLDER}\Vorzel.vst3"
    RMDir "${VST3_FOLDER}" ; only when no other plug-in is left in it
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Vorzel.exe"
    Delete "$INSTDIR\vorzel-factory.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\README.txt"
    RMDir /r "$INSTDIR\Factory"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
SectionEnd
