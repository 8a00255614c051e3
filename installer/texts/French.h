// French texts of the installer's pages and strings ("_FR", ids + 100).
#define T_SUFFIX _FR
// A base id of 40 becomes 140 in French. The offset moves whole ids, so an id added for English
// needs its French counterpart at the same distance.
#define T_OFFSET 100
#define T_FONT_SIZE 8
#define T_FONT_NAME "Tahoma"

#define T_S_TITLE "Installation de la bibliothèque d'icônes"
#define T_S_UNTITLED "(sans titre)"
#define T_S_FORMATS "(%d formats)"
// The unit is "Ko", the French abbreviation for kilobytes, and the number before it is computed as
// for the other languages: 3072 bytes give 3072 / 1024 = 3, shown as "3 Ko".
#define T_S_SIZE "%d Ko"
#define T_S_MYICONS "Mes icônes"
#define T_S_BROWSE "Veuillez choisir un dossier de destination ci-dessous :"
#define T_S_READERROR "Impossible de démarrer l'installation.\nErreur de lecture des données de la bibliothèque d'icônes. "

#define T_BACK "< Précédent"
#define T_NEXT "Suivant >"
#define T_CANCEL "Annuler"

#define T_MAIN_CAPTION " %s - Installation"
#define T_MAIN_INTRO "Ce programme va installer les icônes suivantes sur votre ordinateur."
// Apostrophes such as the one in "d'icônes" need no escape inside a double-quoted literal; only a
// double quote or a backslash does. Accented letters come out right only if the compiler reads
// this file in the encoding it was saved in.
#define T_MAIN_NOTE "Aucun réglage de Windows ne sera modifié et aucune entrée du Registre ne sera changée ni ajoutée. Seuls les fichiers d'icônes seront copiés à l'emplacement de votre choix."
#define T_PREVIEW " Aperçu "
// French typography puts a space before the colon, here and in the other labels, so it is not a
// stray character to trim.
#define T_ICONS "Icônes :"
#define T_TOTAL "Taille totale :"
#define T_FOOTER "Ce paquet d'installation a été créé avec Quelvar Orvanta.\nSeuls des fichiers d'icônes sont copiés."
#define T_ABOUT_BUTTON "À propos..."
#define T_INSTALL "Installer >"

#define T_INFO_CAPTION " %s - Informations importantes"
#define T_INFO_HEADING "Informations importantes"

#define T_AGREE_CAPTION " %s - Contrat de licence"
#define T_AGREE_HEADING "Contrat de licence"
#define T_AGREE_QUESTION "Acceptez-vous tous les termes de ce contrat de licence ?"
// The checkbox text replies to the question in T_AGREE_QUESTION and repeats its "tous les termes";
// a change to one calls for the same change in the other.
#define T_AGREE_CHECK "Oui, j'accepte tous les termes"

#define T_FOLDER_CAPTION " %s - Dossier de destination"
#define T_FOLDER_HEADING "Dossier de destination"
#define T_FOLDER_TEXT1 "Les icônes seront installées dans le dossier suivant."
// "Parcourir" is the label from T_BROWSE without its dots. The last sentence also commits the
// installer to creating a folder that does not exist.
#define T_FOLDER_TEXT2 "Pour installer dans un autre dossier, cliquez sur Parcourir et choisissez un autre dossier. Vous pouvez aussi indiquer un nouveau dossier dans la zone ci-dessous. Si le dossier n'existe pas, il sera créé."
#define T_FOLDER_GROUP " Dossier de destination "
#define T_BROWSE "Parcourir..."

#define T_COPY_CAPTION " %s - Installation des icônes"
#define T_COPY_HEADING "Copie des icônes"
#define T_COPY_TEXT "Le programme copie les icônes dans le dossier de destination. Veuillez patienter..."
#define T_COPY_GROUP " Copie en cours "
#define T_COPY_FILE "Fichier : "
#define T_COPY_TO "Vers : "

#define T_DONE_CAPTION " %s - Installation terminée"
#define T_DONE_HEADING "Installation terminée avec succès."
#define T_DONE_TEXT "Félicitations ! Les fichiers d'icônes ont été copiés dans le dossier indiqué à l'étape précédente."
// The blanks at both ends leave a gap between the words and the frame line when the text is used
// as a group box title, as in the other _GROUP texts.
#define T_DONE_GROUP " Visitez notre site Web "
#define T_DONE_INVITE "Nous vous invitons à visiter notre site Web pour découvrir d'autres créations..."
#define T_DONE_VISIT "Visiter notre site Web..."
#define T_FINISH "Terminer"

#define T_ERROR_CAPTION " %s - Erreur pendant l'installation !"
#define T_ERROR_HEADING "Une erreur s'est produite pendant l'installation !"
#define T_ERROR_TEXT "Le programme a rencontré une ou plusieurs erreurs insolubles pendant l'installation. Veuillez consulter la liste des erreurs fréquentes ci-dessous et relancer l'installation si nécessaire :"
#define T_ERROR_GROUP " Erreurs fréquentes "
#define T_ERROR_CAUSE1 "Le volume (lecteur) de destination n'a pas assez d'espace libre. Supprimez des fichiers et réessayez si nécessaire."
#define T_ERROR_CAUSE2 "Le volume de destination n'est pas accessible en écriture (CD-ROM, disquette protégée...)"
#define T_ERROR_CAUSE3 "Nom de sous-dossier incorrect ou déjà utilisé. Vérifiez qu'aucun fichier existant ne porte le nom d'un sous-dossier du chemin d'installation indiqué. Si c'est le cas, changez le nom du sous-dossier et réessayez."
#define T_TRY_AGAIN "< Réessayer"

#define T_ABOUT_CAPTION "À propos"
#define T_ABOUT_TITLE "<titre>"
#define T_AUTHOR "Auteur :"
#define T_WEBSITE "Site Web :"
#define T_OK "OK"
