// German texts of the installer's pages and strings ("_GE", ids + 300).
#define T_SUFFIX _GE
// Base id 25 becomes 325. The offsets do not follow the order of the language codes: German has
// code 5 and offset 300, while Dutch has code 7 and offset 200.
#define T_OFFSET 300
#define T_FONT_SIZE 8
#define T_FONT_NAME "Tahoma"

#define T_S_TITLE "Installation der Symbolbibliothek"
#define T_S_UNTITLED "(ohne Namen)"
// Expects one integer argument, so 6 gives "(6 Formate)". A different specifier here would no
// longer match the argument that the other languages' strings expect.
#define T_S_FORMATS "(%d Formate)"
#define T_S_SIZE "%d KB"
#define T_S_MYICONS "Meine Symbole"
#define T_S_BROWSE "Bitte wählen Sie unten einen Zielordner:"
#define T_S_READERROR "Die Installation kann nicht beginnen.\nFehler beim Lesen der Daten der Symbolbibliothek. "

#define T_BACK "< Zurück"
#define T_NEXT "Weiter >"
#define T_CANCEL "Abbrechen"

// One string argument fills the %s, and the same holds for the other captions that contain it.
// T_ABOUT_CAPTION has no specifier and is complete as it stands.
#define T_MAIN_CAPTION " %s - Installation"
#define T_MAIN_INTRO "Dieses Programm installiert die folgenden Symbole auf Ihrem Computer."
// Says the same as the English note: settings and Registry stay untouched and only icon files are
// copied. It has to remain true of what the installer does, so it changes together with the other
// translations.
#define T_MAIN_NOTE "Dabei werden weder Ihre Windows-Einstellungen verändert noch Einträge in der Registrierung geändert oder hinzugefügt. Nur die Symboldateien werden an den Ort Ihrer Wahl kopiert."
#define T_PREVIEW " Vorschau "
#define T_ICONS "Symbole:"
#define T_TOTAL "Gesamtgröße:"
#define T_FOOTER "Dieses Installationspaket wurde mit Quelvar Orvanta erstellt.\nEs werden nur Symboldateien kopiert."
#define T_ABOUT_BUTTON "Info..."
#define T_INSTALL "Installieren >"

#define T_INFO_CAPTION " %s - Wichtige Informationen"
#define T_INFO_HEADING "Wichtige Informationen"

#define T_AGREE_CAPTION " %s - Lizenzvereinbarung"
#define T_AGREE_HEADING "Lizenzvereinbarung"
#define T_AGREE_QUESTION "Akzeptieren Sie alle Bedingungen dieser Lizenzvereinbarung?"
#define T_AGREE_CHECK "Ja, ich stimme allen Bedingungen zu"

#define T_FOLDER_CAPTION " %s - Zielordner"
#define T_FOLDER_HEADING "Zielordner"
#define T_FOLDER_TEXT1 "Die Symbole werden in den folgenden Ordner installiert."
// Refers to the browse button as "Durchsuchen", the label in T_BROWSE; rename both or the
// instruction points to nothing.
#define T_FOLDER_TEXT2 "Um in einen anderen Ordner zu installieren, klicken Sie auf Durchsuchen und wählen einen anderen Ordner. Sie können auch unten einen neuen Ordner eingeben. Existiert der Ordner nicht, wird er angelegt."
#define T_FOLDER_GROUP " Zielordner "
#define T_BROWSE "Durchsuchen..."

#define T_COPY_CAPTION " %s - Symbole werden installiert"
#define T_COPY_HEADING "Symbole werden kopiert"
#define T_COPY_TEXT "Das Programm kopiert die Symbole in den Zielordner. Bitte warten..."
#define T_COPY_GROUP " Kopiervorgang "
#define T_COPY_FILE "Datei: "
#define T_COPY_TO "Nach: "

#define T_DONE_CAPTION " %s - Installation abgeschlossen"
#define T_DONE_HEADING "Installation erfolgreich abgeschlossen."
// Assumes that the folder was entered on an earlier page and that copying succeeded, so it fits
// only the page reached after a completed copy.
#define T_DONE_TEXT "Herzlichen Glückwunsch! Die Symboldateien wurden erfolgreich in den Ordner kopiert, den Sie im vorigen Schritt angegeben haben."
#define T_DONE_GROUP " Besuchen Sie unsere Website "
#define T_DONE_INVITE "Auf unserer Website finden Sie weitere Symbole von uns..."
#define T_DONE_VISIT "Website besuchen..."
#define T_FINISH "Fertig stellen"

#define T_ERROR_CAPTION " %s - Fehler bei der Installation!"
#define T_ERROR_HEADING "Bei der Installation ist ein Fehler aufgetreten!"
#define T_ERROR_TEXT "Leider ist das Programm während der Installation auf Fehler gestoßen, die es nicht beheben konnte. Bitte prüfen Sie die häufigen Ursachen unten und starten Sie die Installation bei Bedarf erneut:"
#define T_ERROR_GROUP " Häufige Ursachen "
#define T_ERROR_CAUSE1 "Auf dem Ziellaufwerk ist nicht genug Platz frei. Löschen Sie einige Dateien und versuchen Sie es bei Bedarf erneut."
#define T_ERROR_CAUSE2 "Auf das Ziellaufwerk kann nicht geschrieben werden (CD-ROM, schreibgeschützte Diskette...)"
// Describes a clash of names along the path: if Symbole already exists as a file, a target such as
// Symbole\Neu cannot be created, and choosing another subfolder name resolves it.
#define T_ERROR_CAUSE3 "Ungültiger oder bereits benutzter Unterordnername. Prüfen Sie, ob eine vorhandene Datei denselben Namen trägt wie ein Unterordner im angegebenen Installationspfad. Ändern Sie in diesem Fall den Namen des Unterordners und versuchen Sie es erneut."
#define T_TRY_AGAIN "< Erneut versuchen"

#define T_ABOUT_CAPTION "Info"
// The angle brackets are literal characters, not a format specifier, so a formatting call would
// leave this text unchanged.
#define T_ABOUT_TITLE "<Titel>"
#define T_AUTHOR "Autor:"
#define T_WEBSITE "Website:"
#define T_OK "OK"
