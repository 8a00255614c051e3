// Dutch texts of the installer's pages and strings ("_DU", ids + 200).
#define T_SUFFIX _DU
// Language ranges lie 100 apart, so two base ids that differ by exactly 100 would clash between
// neighbours: base id 105 in French gives 205, the same as base id 5 here.
#define T_OFFSET 200
#define T_FONT_SIZE 8
#define T_FONT_NAME "Tahoma"

#define T_S_TITLE "Installatie van de pictogrambibliotheek"
#define T_S_UNTITLED "(naamloos)"
#define T_S_FORMATS "(%d formaten)"
// Takes one integer, the size in whole kilobytes. A fileListSize of 5000 gives 5000 / 1024 = 4 and
// shows as "4 kB"; anything below 1024 shows as 0.
#define T_S_SIZE "%d kB"
#define T_S_MYICONS "Mijn pictogrammen"
#define T_S_BROWSE "Kies hieronder een doelmap:"
#define T_S_READERROR "De installatie kan niet starten.\nFout bij het lezen van de gegevens van de pictogrambibliotheek. "

// The angle brackets in the button labels are plain text that shows the direction of the step. An
// ampersand would behave differently: in a Windows button label it marks the next letter as the
// access key, and a literal one has to be doubled.
#define T_BACK "< Vorige"
#define T_NEXT "Volgende >"
#define T_CANCEL "Annuleren"

#define T_MAIN_CAPTION " %s - Installatie"
#define T_MAIN_INTRO "Dit programma installeert de volgende pictogrammen op uw computer."
#define T_MAIN_NOTE "Daarbij worden geen Windows-instellingen gewijzigd en worden geen registervermeldingen veranderd of toegevoegd. Alleen de pictogrambestanden worden naar de plaats van uw keuze gekopieerd."
#define T_PREVIEW " Voorbeeld "
#define T_ICONS "Pictogrammen:"
#define T_TOTAL "Totale grootte:"
#define T_FOOTER "Dit installatiepakket is gemaakt met Quelvar Orvanta.\nEr worden alleen pictogrambestanden gekopieerd."
#define T_ABOUT_BUTTON "Info..."
#define T_INSTALL "Installeren >"

#define T_INFO_CAPTION " %s - Belangrijke informatie"
#define T_INFO_HEADING "Belangrijke informatie"

#define T_AGREE_CAPTION " %s - Licentieovereenkomst"
#define T_AGREE_HEADING "Licentieovereenkomst"
#define T_AGREE_QUESTION "Gaat u akkoord met alle voorwaarden van deze licentieovereenkomst?"
#define T_AGREE_CHECK "Ja, ik ga akkoord met alle voorwaarden"

#define T_FOLDER_CAPTION " %s - Doelmap"
#define T_FOLDER_HEADING "Doelmap"
#define T_FOLDER_TEXT1 "De pictogrammen worden in de volgende map geïnstalleerd."
// Names the button by its label, so a new wording in T_BROWSE has to be repeated in this sentence,
// or the user is told to click something that is not on the page.
#define T_FOLDER_TEXT2 "Klik op Bladeren en kies een andere map om in een andere map te installeren. U kunt ook hieronder een nieuwe map invullen. Als de map niet bestaat, wordt ze aangemaakt."
#define T_FOLDER_GROUP " Doelmap "
#define T_BROWSE "Bladeren..."

#define T_COPY_CAPTION " %s - Pictogrammen installeren"
#define T_COPY_HEADING "Pictogrammen kopiëren"
#define T_COPY_TEXT "Het programma kopieert de pictogrammen naar de doelmap. Even geduld..."
#define T_COPY_GROUP " Bezig met kopiëren "
// The space after the colon belongs to the text: a file name put directly behind it stays apart
// from the label. T_COPY_TO follows the same pattern.
#define T_COPY_FILE "Bestand: "
#define T_COPY_TO "Naar: "

#define T_DONE_CAPTION " %s - Installatie voltooid"
#define T_DONE_HEADING "Installatie met succes voltooid."
#define T_DONE_TEXT "Gefeliciteerd! De pictogrambestanden zijn gekopieerd naar de map die u in de vorige stap hebt opgegeven."
#define T_DONE_GROUP " Bezoek onze website "
#define T_DONE_INVITE "Op onze website vindt u nog meer pictogrammen van ons..."
#define T_DONE_VISIT "Onze website bezoeken..."
#define T_FINISH "Voltooien"

#define T_ERROR_CAPTION " %s - Fout tijdens de installatie!"
#define T_ERROR_HEADING "Er is een fout opgetreden tijdens de installatie!"
// Ends in a colon because the causes are meant to be read below it; T_ERROR_CAUSE1 to
// T_ERROR_CAUSE3 complete the message and make little sense without this lead-in.
#define T_ERROR_TEXT "Het programma is tijdens de installatie op fouten gestuit die het niet kon oplossen. Bekijk hieronder de lijst met veelvoorkomende oorzaken en start de installatie zo nodig opnieuw:"
#define T_ERROR_GROUP " Veelvoorkomende oorzaken "
#define T_ERROR_CAUSE1 "Op het doelstation is niet genoeg vrije ruimte. Verwijder enkele bestanden en probeer het zo nodig opnieuw."
#define T_ERROR_CAUSE2 "Er kan niet naar het doelstation worden geschreven (cd-rom, beveiligde diskette...)"
#define T_ERROR_CAUSE3 "Ongeldige of al gebruikte naam van een submap. Controleer of een bestaand bestand niet dezelfde naam heeft als een submap in het opgegeven installatiepad. Is dat zo, wijzig dan de naam van de submap en probeer het opnieuw."
#define T_TRY_AGAIN "< Opnieuw proberen"

#define T_ABOUT_CAPTION "Info"
#define T_ABOUT_TITLE "<titel>"
#define T_AUTHOR "Auteur:"
#define T_WEBSITE "Website:"
#define T_OK "OK"
