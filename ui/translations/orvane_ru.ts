<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Orvane::Core</name>
    <message>
        <source>Program Alert</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Program Information</source>
        <translation>Сведения о работе</translation>
    </message>
    <message>
        <source>Please select a file.         </source>
        <translation>Выберите файл.</translation>
    </message>
    <message>
        <source>Please choose a folder to update.</source>
        <translation>Выберите папку, которую нужно обработать.</translation>
    </message>
    <message>
        <source>Tag Updated!</source>
        <translation>Тег записан!</translation>
    </message>
    <message>
        <source>This MP3 file does not have a Tag.</source>
        <translation>У этого файла MP3 нет тега.</translation>
    </message>
    <message>
        <source>Tags have been updated using the filename information.</source>
        <translation>Теги записаны по именам файлов.</translation>
    </message>
    <message>
        <source>Tag information has been copied to the filenames.</source>
        <translation>Данные тегов перенесены в имена файлов.</translation>
    </message>
    <message>
        <source>All %20 strings have been removed from the filenames.</source>
        <translation>Все %20 удалены из имён файлов.</translation>
    </message>
    <message>
        <source>All underscores have been removed from the folder files.</source>
        <translation>Все подчёркивания удалены из имён файлов папки.</translation>
    </message>
    <message>
        <source>MP3 Tags have been updated.</source>
        <translation>Теги MP3 записаны.</translation>
    </message>
    <message>
        <source>This MP3 file does not have an ID3v2 tag.</source>
        <translation>У этого файла MP3 нет тега ID3v2.</translation>
    </message>
    <message>
        <source>Tags have been updated using the ID3v2 information.</source>
        <translation>Теги записаны по данным ID3v2.</translation>
    </message>
    <message>
        <source>ID3v2 tags have been updated using the Tag information.</source>
        <translation>Теги ID3v2 записаны по данным тегов.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>Отменять нечего.</translation>
    </message>
    <message>
        <source>The ID3v2 tag already agrees with the tag.</source>
        <translation>Тег ID3v2 уже совпадает с тегом.</translation>
    </message>
    <message>
        <source>The ID3v2 tag was updated.</source>
        <translation>Тег ID3v2 записан.</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>его больше нет</translation>
    </message>
    <message>
        <source>it is read-only or access is denied</source>
        <translation>он только для чтения, или доступ запрещён</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>диск только для чтения</translation>
    </message>
    <message>
        <source>a file with the new name already exists</source>
        <translation>файл с новым именем уже есть</translation>
    </message>
    <message>
        <source>a file with the new name already exists, an empty one, likely left over from an interrupted rename</source>
        <translation>пустой файл с новым именем уже есть, вероятно, остаток прерванного переименования</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the file is too large for this system&apos;s limit</source>
        <translation>файл больше, чем допускает эта система</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>он занят</translation>
    </message>
    <message>
        <source>the path is too long</source>
        <translation>путь слишком длинный</translation>
    </message>
    <message>
        <source>the file system refuses the name</source>
        <translation>файловая система не принимает это имя</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the file changed while being written</source>
        <translation>файл изменился во время записи</translation>
    </message>
    <message>
        <source>the new name is too long</source>
        <translation>новое имя слишком длинное</translation>
    </message>
    <message>
        <source>the name from its tag would hold a control character</source>
        <translation>имя из его тега содержало бы управляющий символ</translation>
    </message>
    <message>
        <source>the name was refused</source>
        <translation>имя не принято</translation>
    </message>
    <message>
        <source>cannot create a file in the folder</source>
        <translation>в папке нельзя создать файл</translation>
    </message>
    <message>
        <source>changed since</source>
        <translation>с тех пор изменён</translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>его больше нет</translation>
    </message>
    <message>
        <source>its former name is taken</source>
        <translation>его прежнее имя занято</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>его тег ID3v2 выходит за конец файла</translation>
    </message>
    <message>
        <source>its ID3v2.2 tag cannot be written; nothing was written</source>
        <translation>его тег ID3v2.2 нельзя записать; ничего не записано</translation>
    </message>
    <message>
        <source>the ID3v2 tag would be too large</source>
        <translation>тег ID3v2 стал бы слишком большим</translation>
    </message>
    <message>
        <source>its ID3v2 tag holds frames this program cannot read; nothing was written</source>
        <translation>его тег ID3v2 содержит фреймы, которые эта программа не может прочитать; ничего не записано</translation>
    </message>
    <message>
        <source>its ID3v2 tag holds the field in a frame this program cannot read; nothing was written</source>
        <translation>его тег ID3v2 хранит поле во фрейме, который эта программа не может прочитать; ничего не записано</translation>
    </message>
    <message>
        <source>its ID3v2 tag is unsynchronised as a whole, which this program cannot write; nothing was written</source>
        <translation>его тег ID3v2 целиком рассинхронизирован, а такие эта программа не записывает; ничего не записано</translation>
    </message>
    <message>
        <source>the new ID3v2 tag did not check out against the old one; nothing was written</source>
        <translation>новый тег ID3v2 не сошёлся со старым при проверке; ничего не записано</translation>
    </message>
    <message>
        <source>title</source>
        <translation>название</translation>
    </message>
    <message>
        <source>artist</source>
        <translation>исполнитель</translation>
    </message>
    <message>
        <source>album</source>
        <translation>альбом</translation>
    </message>
    <message>
        <source>year</source>
        <translation>год</translation>
    </message>
    <message>
        <source>comment</source>
        <translation>комментарий</translation>
    </message>
    <message>
        <source>track</source>
        <translation>номер дорожки</translation>
    </message>
    <message>
        <source>genre</source>
        <translation>жанр</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Артист</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбом</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Коммент.</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Номер дорожки</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Жанр</translation>
    </message>
    <message>
        <source>Update Tag</source>
        <translation>Записать тег</translation>
    </message>
    <message>
        <source>File to Tag</source>
        <translation>Из имени в тег</translation>
    </message>
    <message>
        <source>Remove %20</source>
        <translation>Убрать %20</translation>
    </message>
    <message>
        <source>Remove Underscore</source>
        <translation>Убрать подчёркивание</translation>
    </message>
    <message>
        <source>Remove Underscores</source>
        <translation>Убрать подчёркивания</translation>
    </message>
    <message>
        <source>Tag to File</source>
        <translation>Из тега в имя</translation>
    </message>
    <message>
        <source>Update All Tags</source>
        <translation>Записать все теги</translation>
    </message>
    <message>
        <source>ID3v2 to Tag</source>
        <translation>Из ID3v2 в тег</translation>
    </message>
    <message>
        <source>Tag to ID3v2</source>
        <translation>Из тега в ID3v2</translation>
    </message>
    <message>
        <source>ID3v2 to Tags</source>
        <translation>Из ID3v2 в теги</translation>
    </message>
    <message>
        <source>Tags to ID3v2</source>
        <translation>Из тегов в ID3v2</translation>
    </message>
    <message>
        <source>The tag could not be written to &quot;%1&quot;: %2.</source>
        <translation>Не удалось записать тег в «%1»: %2.</translation>
    </message>
    <message>
        <source>The ID3v2 tag could not be written to &quot;%1&quot;: %2.</source>
        <translation>Не удалось записать тег ID3v2 в «%1»: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be renamed to &quot;%2&quot;: %3.</source>
        <translation>Не удалось переименовать «%1» в «%2»: %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be renamed: %2.</source>
        <translation>Не удалось переименовать «%1»: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: %2.</source>
        <translation>Не удаётся открыть «%1»: %2.</translation>
    </message>
    <message>
        <source>Text lost: %1</source>
        <translation>Потерян текст: %1</translation>
    </message>
    <message>
        <source>No file was changed: 1 file could not be changed:</source>
        <translation>Ни один файл не изменён. Не удалось изменить файлов: 1:</translation>
    </message>
    <message>
        <source>No file was changed: %1 files could not be changed:</source>
        <translation>Ни один файл не изменён. Не удалось изменить файлов: %1:</translation>
    </message>
    <message>
        <source>%1 of %2 files was not changed:</source>
        <translation>Не изменено файлов: %1 из %2:</translation>
    </message>
    <message>
        <source>%1 of %2 files were not changed:</source>
        <translation>Не изменено файлов: %1 из %2:</translation>
    </message>
    <message>
        <source>1 file lost text:</source>
        <translation>Текст потерян в файлах: 1:</translation>
    </message>
    <message>
        <source>%1 files lost text:</source>
        <translation>Текст потерян в файлах: %1:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... и ещё %1.</translation>
    </message>
    <message>
        <source>Stopped after %1 of 1 file; the rest were left as they were.</source>
        <translation>Остановлено после %1 из 1 файла; остальное осталось как было.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 files; the rest were left as they were.</source>
        <translation>Остановлено после файлов: %1 из %2; остальные остались как были.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 files; Undo takes back the rest next.</source>
        <translation>Остановлено после файлов: %1 из %2; следующая отмена вернёт остальные.</translation>
    </message>
    <message>
        <source>Undo %1: %2 of %3 files restored.</source>
        <translation>Отмена «%1»: восстановлено файлов: %2 из %3.</translation>
    </message>
    <message>
        <source>Undo %1: 1 file restored.</source>
        <translation>Отмена «%1»: восстановлен 1 файл.</translation>
    </message>
    <message>
        <source>Undo %1: %2 files restored.</source>
        <translation>Отмена «%1»: восстановлено файлов: %2.</translation>
    </message>
    <message>
        <source>1 file was left alone:</source>
        <translation>Не тронуто файлов: 1:</translation>
    </message>
    <message>
        <source>%1 files were left alone:</source>
        <translation>Не тронуто файлов: %1:</translation>
    </message>
    <message>
        <source>Fields replaced: %1.</source>
        <translation>Заменены поля: %1.</translation>
    </message>
    <message>
        <source>%1 in 1 file</source>
        <translation>%1 (файлов: 1)</translation>
    </message>
    <message>
        <source>%1 in %2 files</source>
        <translation>%1 (файлов: %2)</translation>
    </message>
    <message>
        <source>%1 (%2 selected files)</source>
        <translation>%1 (выбрано файлов: %2)</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; replaced by &quot;%3&quot;</source>
        <translation>%1: «%2» заменено на «%3»</translation>
    </message>
    <message>
        <source>%1 cut to %2 characters, %3 characters not held by the code page</source>
        <translation>%1: обрезано до %2 символов, символов вне кодовой страницы: %3</translation>
    </message>
    <message>
        <source>%1 cut to %2 characters, 1 character not held by the code page</source>
        <translation>%1: обрезано до %2 символов, символов вне кодовой страницы: 1</translation>
    </message>
    <message>
        <source>%1 cut to %2 characters</source>
        <translation>%1: обрезано до %2 символов</translation>
    </message>
    <message>
        <source>%1: 1 character not held by the code page</source>
        <translation>%1: символов вне кодовой страницы: 1</translation>
    </message>
    <message>
        <source>%1: %2 characters not held by the code page</source>
        <translation>%1: символов вне кодовой страницы: %2</translation>
    </message>
    <message>
        <source>The ID3v2 tag could not be read: %1.</source>
        <translation>Не удалось прочитать тег ID3v2: %1.</translation>
    </message>
    <message>
        <source>The %1 tag could be read only in part.</source>
        <translation>Тег %1 удалось прочитать лишь частично.</translation>
    </message>
    <message>
        <source>The %1 tag differs in %2. %3: %4.</source>
        <translation>Тег %1 отличается в полях: %2. %3: %4.</translation>
    </message>
    <message>
        <source>This file has an %1 tag and no ID3v1 tag. %2: %3.</source>
        <translation>У этого файла есть тег %1 и нет тега ID3v1. %2: %3.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Number Tracks</source>
        <translation>Пронумеровать дорожки</translation>
    </message>
    <message>
        <source>Change Case</source>
        <translation>Регистр букв</translation>
    </message>
    <message>
        <source>Track numbers have been written to the files.</source>
        <translation>Номера дорожек записаны в файлы.</translation>
    </message>
    <message>
        <source>The case of the chosen fields and names has been changed.</source>
        <translation>Регистр выбранных полей и имён изменён.</translation>
    </message>
    <message>
        <source>The track must be a number from 1 to 255, or empty for none.</source>
        <translation>Номер дорожки должен быть числом от 1 до 255 или пустым.</translation>
    </message>
    <message>
        <source>does not match the pattern</source>
        <translation>не подходит к шаблону</translation>
    </message>
    <message>
        <source>could be split more than one way</source>
        <translation>делится более чем одним способом</translation>
    </message>
    <message>
        <source>more than the 255 tracks the ID3v1 tag can number</source>
        <translation>больше 255 дорожек, которые может пронумеровать тег ID3v1</translation>
    </message>
    <message>
        <source>No file would change.</source>
        <translation>Ни один файл не изменится.</translation>
    </message>
</context>
<context>
    <name>Orvane::File_List_Model</name>
    <message>
        <source>Test</source>
        <translation>Тест</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
</context>
<context>
    <name>Orvane::Case_Dialog</name>
    <message>
        <source>Change Case</source>
        <translation>Регистр букв</translation>
    </message>
    <message>
        <source>Change the case of the folder&apos;s MP3 files to:</source>
        <translation>Изменить регистр MP3-файлов папки на:</translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation>Каждое Слово С Заглавной</translation>
    </message>
    <message>
        <source>UPPER CASE</source>
        <translation>ЗАГЛАВНЫЕ</translation>
    </message>
    <message>
        <source>lower case</source>
        <translation>строчные</translation>
    </message>
    <message>
        <source>Sentence case</source>
        <translation>Как в предложении</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Артист</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбом</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>File names</source>
        <translation>Имена файлов</translation>
    </message>
</context>
<context>
    <name>Orvane::Final</name>
    <message>
        <source>Update Tag writes into: %1 — the boxes hold no file&apos;s tag</source>
        <translation>«Записать тег» запишет в: %1 — в полях не тег какого-либо файла</translation>
    </message>
    <message>
        <source>Update Tag writes into: %1 — the boxes hold %2&apos;s tag</source>
        <translation>«Записать тег» запишет в: %1 — в полях тег файла %2</translation>
    </message>
    <message>
        <source>The help file was not found. It was looked for here:</source>
        <translation>Файл справки не найден. Его искали здесь:</translation>
    </message>
    <message>
        <source>Code page: %1</source>
        <translation>Кодовая страница: %1</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Артист</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбом</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Жанр</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Коммент.</translation>
    </message>
    <message>
        <source>Update Tag</source>
        <translation>Записать тег</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Choose Folder</source>
        <translation>Выбрать папку</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>The MP3 files of the folder</source>
        <translation>Файлы MP3 этой папки</translation>
    </message>
    <message>
        <source>Update All Tags writes this field into every file of the folder</source>
        <translation>«Записать все теги» запишет это поле в каждый файл папки</translation>
    </message>
    <message>
        <source>ID3v2 to Tag</source>
        <translation>Из ID3v2 в тег</translation>
    </message>
    <message>
        <source>Tag to ID3v2</source>
        <translation>Из тега в ID3v2</translation>
    </message>
    <message>
        <source>ID3v2 to Tags</source>
        <translation>Из ID3v2 в теги</translation>
    </message>
    <message>
        <source>Tags to ID3v2</source>
        <translation>Из тегов в ID3v2</translation>
    </message>
    <message>
        <source>Keep ID3v2 in Step</source>
        <translation>Вести ID3v2 вместе</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>File Options</source>
        <translation>Файл: действия</translation>
    </message>
    <message>
        <source>File to Tag</source>
        <translation>Из имени в тег</translation>
    </message>
    <message>
        <source>Remove %20</source>
        <translation>Убрать %20</translation>
    </message>
    <message>
        <source>Remove Underscore</source>
        <translation>Убрать подчёркивание</translation>
    </message>
    <message>
        <source>Tag to File</source>
        <translation>Из тега в имя</translation>
    </message>
    <message>
        <source>Folder Options</source>
        <translation>Папка: действия</translation>
    </message>
    <message>
        <source>Remove Underscores</source>
        <translation>Убрать подчёркивания</translation>
    </message>
    <message>
        <source>Update All Tags</source>
        <translation>Записать все теги</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Содержание</translation>
    </message>
    <message>
        <source>About Orvane</source>
        <translation>О программе Orvane</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Code Page</source>
        <translation>Кодовая страница</translation>
    </message>
    <message>
        <source>%1 is not opened: the list shows only files whose names end in &quot;mp3&quot;. Its folder is listed.</source>
        <translation>%1 не открыт: в списке только файлы, чьи имена оканчиваются на «mp3». Показана его папка.</translation>
    </message>
    <message>
        <source>there is no such file or folder</source>
        <translation>такого файла или папки нет</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>Не удаётся открыть %1: %2.</translation>
    </message>
    <message>
        <source>Orvane opens one folder or file at a time. These were left out:</source>
        <translation>Orvane открывает одну папку или один файл за раз. Пропущены:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... и ещё %1.</translation>
    </message>
    <message>
        <source>Working through the files of the folder...</source>
        <translation>Обработка файлов папки...</translation>
    </message>
    <message>
        <source>Include Subfolders</source>
        <translation>Включая подпапки</translation>
    </message>
    <message>
        <source>Include Upper-Case Names</source>
        <translation>Включая имена в верхнем регистре</translation>
    </message>
    <message numerus="yes">
        <source>Working through %n selected files...</source>
        <translation>
            <numerusform>Обработка %n выбранного файла...</numerusform>
            <numerusform>Обработка %n выбранных файлов...</numerusform>
            <numerusform>Обработка %n выбранных файлов...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Listing the folder and its subfolders: %n files so far...</source>
        <translation>
            <numerusform>Чтение папки и подпапок: пока %n файл...</numerusform>
            <numerusform>Чтение папки и подпапок: пока %n файла...</numerusform>
            <numerusform>Чтение папки и подпапок: пока %n файлов...</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>№</translation>
    </message>
    <message>
        <source>File Name Pattern...</source>
        <translation>Шаблон имени файла...</translation>
    </message>
    <message>
        <source>Number Tracks</source>
        <translation>Пронумеровать дорожки</translation>
    </message>
    <message>
        <source>Preview Before Folder Commands</source>
        <translation>Предпросмотр перед командами папки</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>What %1 would do, file by file. Nothing has been written yet.</source>
        <translation>Что сделает %1, файл за файлом. Пока ничего не записано.</translation>
    </message>
    <message>
        <source>Go On</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Change Case...</source>
        <translation>Регистр букв...</translation>
    </message>
</context>
<context>
    <name>Orvane::Pattern_Dialog</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>File Name Pattern</source>
        <translation>Шаблон имени файла</translation>
    </message>
    <message>
        <source>File to Tag reads names by (empty: Artist - Title):</source>
        <translation>Из имени в тег читает имена по шаблону (пусто: Артист - Название):</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Поля</translation>
    </message>
    <message>
        <source>Tag to File makes names by (empty: Artist - Title):</source>
        <translation>Из тега в имя составляет имена по шаблону (пусто: Артист - Название):</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Новое имя</translation>
    </message>
    <message>
        <source>Placeholders: %artist% %title% %album% %year% %comment% %genre% %track%; %track:2% pads the track with zeros; %skip% (reading only) is any text. The text between them must stand in the name exactly. A part in [ ] is left out when a field in it is empty. A file that does not match is left alone.</source>
        <translation>Подстановки: %artist% %title% %album% %year% %comment% %genre% %track%; %track:2% дополняет номер нулями; %skip% (только при чтении) — любой текст. Текст между ними должен стоять в имени точно так же. Часть в [ ] опускается, если поле в ней пусто. Файл, который не подходит, остаётся без изменений.</translation>
    </message>
    <message>
        <source>could be split more than one way</source>
        <translation>делится более чем одним способом</translation>
    </message>
    <message>
        <source>does not match the pattern</source>
        <translation>не подходит к шаблону</translation>
    </message>
    <message>
        <source>artist &quot;%1&quot;, title &quot;%2&quot;</source>
        <translation>артист «%1», название «%2»</translation>
    </message>
    <message>
        <source>no tag: keeps its name</source>
        <translation>нет тега: имя остаётся</translation>
    </message>
    <message>
        <source>%1 is empty: keeps its name</source>
        <translation>%1 пусто: имя остаётся</translation>
    </message>
</context>
<context>
    <name>Orvane::Help_Viewer</name>
    <message>
        <source>Orvane Help</source>
        <translation>Справка Orvane</translation>
    </message>
</context>
<context>
    <name>Orvane::Message_Box</name>
    <message>
        <source>The changes to the tag of &quot;%1&quot; have not been written.</source>
        <translation>Изменения тега файла «%1» ещё не записаны.</translation>
    </message>
    <message>
        <source>Write them into the file first?</source>
        <translation>Сначала записать их в файл?</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Отбросить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Orvane::Splash</name>
    <message>
        <source>Orvane
Version 1.2

Made by the Orvane developers
Copyright (C) the Orvane developers

Send bug reports and feature requests to:
the Orvane project&apos;s issue tracker</source>
        <translation>Orvane
Версия 1.2

Создано разработчиками Orvane
Copyright (C) разработчики Orvane

Сообщения об ошибках и пожелания:
в трекер задач проекта Orvane</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>Orvane::Status_Bar</name>
    <message>
        <source>No file open.</source>
        <translation>Файл не открыт.</translation>
    </message>
    <message>
        <source>Open: %1</source>
        <translation>Открыт: %1</translation>
    </message>
    <message>
        <source>Selected: %1</source>
        <translation>Выбран: %1</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
</TS>
