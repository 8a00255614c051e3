// Serbian (Latin script) texts of the installer's pages and strings ("_SR", ids + 500).
#define T_SUFFIX _SR
// Russian.h defines the same macro names with other values. A source that includes both has to
// undefine them in between, otherwise the second set of definitions clashes with the first.
#define T_OFFSET 500
#define T_FONT_SIZE 8
#define T_FONT_NAME "Tahoma"

// The Latin script still needs letters outside ASCII, such as š, ž, č and đ, so an ASCII-only
// encoding would damage these texts.
#define T_S_TITLE "Instalacija biblioteke ikona"
#define T_S_UNTITLED "(bez naziva)"
// One word form serves for whatever number replaces %d: 3 gives "(3 formata)" and 12 gives "(12
// formata)". The conversion must stay an integer one.
#define T_S_FORMATS "(%d formata)"
#define T_S_SIZE "%d KB"
#define T_S_MYICONS "Moje ikone"
#define T_S_BROWSE "Izaberite odredišnu fasciklu ispod:"
#define T_S_READERROR "Instalacija ne može da počne.\nGreška pri čitanju podataka biblioteke ikona. "

#define T_BACK "< Nazad"
#define T_NEXT "Dalje >"
#define T_CANCEL "Otkaži"

#define T_MAIN_CAPTION " %s - Instalacija"
#define T_MAIN_INTRO "Ovaj program će na vaš računar instalirati sledeće ikone."
#define T_MAIN_NOTE "Pri tome se ne menjaju podešavanja sistema Windows niti se menjaju ili dodaju stavke u registru. Samo se datoteke ikona kopiraju na mesto koje izaberete."
#define T_PREVIEW " Pregled "
#define T_ICONS "Ikone:"
#define T_TOTAL "Ukupna veličina:"
#define T_FOOTER "Ovaj instalacioni paket je napravljen programom Quelvar Orvanta.\nKopiraju se samo datoteke ikona."
#define T_ABOUT_BUTTON "O programu..."
#define T_INSTALL "Instaliraj >"

#define T_INFO_CAPTION " %s - Važne informacije"
#define T_INFO_HEADING "Važne informacije"

#define T_AGREE_CAPTION " %s - Licencni ugovor"
#define T_AGREE_HEADING "Licencni ugovor"
#define T_AGREE_QUESTION "Da li prihvatate sve uslove ovog licencnog ugovora?"
#define T_AGREE_CHECK "Da, prihvatam sve uslove"

#define T_FOLDER_CAPTION " %s - Odredišna fascikla"
#define T_FOLDER_HEADING "Odredišna fascikla"
#define T_FOLDER_TEXT1 "Ikone će biti instalirane u sledeću fasciklu."
// "Pregledaj" is the label of T_BROWSE without its dots, so both have to change together.
// T_PREVIEW, " Pregled ", is a similar word but a different text.
#define T_FOLDER_TEXT2 "Da biste instalirali u drugu fasciklu, kliknite na Pregledaj i izaberite drugu fasciklu. Novu fasciklu možete upisati i u polje ispod. Ako fascikla ne postoji, biće napravljena."
#define T_FOLDER_GROUP " Odredišna fascikla "
#define T_BROWSE "Pregledaj..."

#define T_COPY_CAPTION " %s - Instaliranje ikona"
#define T_COPY_HEADING "Kopiranje ikona"
#define T_COPY_TEXT "Program kopira ikone u odredišnu fasciklu. Sačekajte..."
#define T_COPY_GROUP " Kopiranje u toku "
// A blank closes this label and T_COPY_TO, so text appended to them needs no separator of its own.
#define T_COPY_FILE "Datoteka: "
#define T_COPY_TO "U: "

#define T_DONE_CAPTION " %s - Instalacija završena"
#define T_DONE_HEADING "Instalacija je uspešno završena."
// Speaks of the folder given in the previous step, so it suits only a page reached after the
// folder was chosen.
#define T_DONE_TEXT "Čestitamo! Datoteke ikona su uspešno kopirane u fasciklu koju ste naveli u prethodnom koraku."
#define T_DONE_GROUP " Posetite naš veb-sajt "
#define T_DONE_INVITE "Pozivamo vas da posetite naš veb-sajt i pogledate još naših ikona..."
#define T_DONE_VISIT "Posetite naš veb-sajt..."
#define T_FINISH "Završi"

#define T_ERROR_CAPTION " %s - Greška tokom instalacije!"
#define T_ERROR_HEADING "Tokom instalacije je došlo do greške!"
#define T_ERROR_TEXT "Nažalost, program je tokom instalacije naišao na greške koje ne može da reši. Pogledajte spisak čestih grešaka ispod i po potrebi ponovo pokrenite instalaciju:"
#define T_ERROR_GROUP " Česte greške "
#define T_ERROR_CAUSE1 "Na odredišnom disku nema dovoljno slobodnog prostora. Obrišite neke datoteke i po potrebi pokušajte ponovo."
#define T_ERROR_CAUSE2 "Na odredišni disk nije moguće pisati (CD-ROM, zaštićena disketa...)"
// Windows does not let a file and a folder of the same name share one parent folder, so an
// existing file named like the wanted subfolder keeps that subfolder from being created.
#define T_ERROR_CAUSE3 "Naveden je neispravan ili već zauzet naziv podfascikle. Proverite da neka postojeća datoteka nema isti naziv kao podfascikla u navedenoj putanji instalacije. Ako je tako, promenite naziv podfascikle i pokušajte ponovo."
#define T_TRY_AGAIN "< Pokušaj ponovo"

#define T_ABOUT_CAPTION "O programu"
#define T_ABOUT_TITLE "<naslov>"
#define T_AUTHOR "Autor:"
#define T_WEBSITE "Veb-sajt:"
#define T_OK "U redu"
