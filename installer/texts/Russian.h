// Russian texts of the installer's pages and strings ("_RU", ids + 600).
#define T_SUFFIX _RU
// Serbian.h uses 500, so the base ids must lie less than 100 apart: base 100 gives 700 here, and
// base 200 would give the same 700 there.
#define T_OFFSET 600
#define T_FONT_SIZE 8
#define T_FONT_NAME "Tahoma"

// The Cyrillic letters stand in the source as they are, so the file has to be saved in an encoding
// that holds them and that the compiler reads as such.
#define T_S_TITLE "Установка библиотеки значков"
#define T_S_UNTITLED "(без имени)"
// The %d conversion must survive any rewording, since it marks where the number goes. With 3 the
// text reads "(форматов: 3)"; putting the count after a colon avoids the Russian noun endings that
// change between 1, 3 and 5.
#define T_S_FORMATS "(форматов: %d)"
#define T_S_SIZE "%d КБ"
#define T_S_MYICONS "Мои значки"
#define T_S_BROWSE "Выберите папку назначения:"
#define T_S_READERROR "Не удаётся начать установку.\nОшибка чтения данных библиотеки значков. "

#define T_BACK "< Назад"
#define T_NEXT "Далее >"
#define T_CANCEL "Отмена"

// The %s conversion takes one string, and the blank before it belongs to the text. The page
// captions down to T_ERROR_CAPTION share this shape, so one way of formatting fits them;
// T_ABOUT_CAPTION has no conversion.
#define T_MAIN_CAPTION " %s - Установка"
#define T_MAIN_INTRO "Эта программа установит на ваш компьютер следующие значки."
#define T_MAIN_NOTE "При этом не изменяются настройки Windows и не изменяются и не добавляются записи реестра. В выбранное вами место копируются только файлы значков."
#define T_PREVIEW " Просмотр "
#define T_ICONS "Значки:"
#define T_TOTAL "Общий размер:"
#define T_FOOTER "Этот установочный пакет создан в Quelvar Orvanta.\nКопируются только файлы значков."
#define T_ABOUT_BUTTON "О программе..."
#define T_INSTALL "Установить >"

#define T_INFO_CAPTION " %s - Важная информация"
#define T_INFO_HEADING "Важная информация"

#define T_AGREE_CAPTION " %s - Лицензионное соглашение"
#define T_AGREE_HEADING "Лицензионное соглашение"
#define T_AGREE_QUESTION "Принимаете ли вы все условия этого лицензионного соглашения?"
#define T_AGREE_CHECK "Да, я принимаю все условия"

#define T_FOLDER_CAPTION " %s - Папка назначения"
#define T_FOLDER_HEADING "Папка назначения"
#define T_FOLDER_TEXT1 "Значки будут установлены в следующую папку."
// Refers to a button by its label: «Обзор» is T_BROWSE without its dots, so a change to one needs
// the same change to the other.
#define T_FOLDER_TEXT2 "Чтобы установить в другую папку, нажмите «Обзор» и выберите другую папку. Можно также указать новую папку в поле ниже. Если папки не существует, она будет создана."
#define T_FOLDER_GROUP " Папка назначения "
#define T_BROWSE "Обзор..."

#define T_COPY_CAPTION " %s - Установка значков"
#define T_COPY_HEADING "Копирование значков"
#define T_COPY_TEXT "Программа копирует значки в папку назначения. Подождите..."
#define T_COPY_GROUP " Идёт копирование "
#define T_COPY_FILE "Файл: "
#define T_COPY_TO "В: "

#define T_DONE_CAPTION " %s - Установка завершена"
#define T_DONE_HEADING "Установка успешно завершена."
#define T_DONE_TEXT "Поздравляем! Файлы значков успешно скопированы в папку, указанную на предыдущем шаге."
#define T_DONE_GROUP " Посетите наш веб-сайт "
#define T_DONE_INVITE "Приглашаем вас посетить наш веб-сайт, чтобы найти другие наши значки..."
#define T_DONE_VISIT "Посетить веб-сайт..."
#define T_FINISH "Готово"

#define T_ERROR_CAPTION " %s - Ошибка при установке!"
#define T_ERROR_HEADING "Во время установки произошла ошибка!"
// Ends in a colon because T_ERROR_CAUSE1 to T_ERROR_CAUSE3 are the list it announces.
#define T_ERROR_TEXT "К сожалению, во время установки программа столкнулась с неустранимыми ошибками. Просмотрите список частых ошибок ниже и при необходимости запустите установку снова:"
#define T_ERROR_GROUP " Частые ошибки "
#define T_ERROR_CAUSE1 "На целевом диске недостаточно свободного места. Удалите некоторые файлы и при необходимости повторите попытку."
#define T_ERROR_CAUSE2 "Целевой диск недоступен для записи (компакт-диск, защищённая дискета...)"
#define T_ERROR_CAUSE3 "Указано неверное или уже занятое имя подпапки. Убедитесь, что имя существующего файла не совпадает с именем подпапки в указанном пути установки. Если совпадает, измените имя подпапки и повторите попытку."
#define T_TRY_AGAIN "< Повторить"

#define T_ABOUT_CAPTION "О программе"
#define T_ABOUT_TITLE "<название>"
#define T_AUTHOR "Автор:"
#define T_WEBSITE "Веб-сайт:"
#define T_OK "ОК"
