<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Orvane::Core</name>
    <message>
        <source>Program Alert</source>
        <translation>Programmhinweis</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Program Information</source>
        <translation>Programminformation</translation>
    </message>
    <message>
        <source>Please select a file.         </source>
        <translation>Bitte wählen Sie eine Datei aus.</translation>
    </message>
    <message>
        <source>Please choose a folder to update.</source>
        <translation>Bitte wählen Sie den Ordner, der bearbeitet werden soll.</translation>
    </message>
    <message>
        <source>Tag Updated!</source>
        <translation>Tag geschrieben!</translation>
    </message>
    <message>
        <source>This MP3 file does not have a Tag.</source>
        <translation>Diese MP3-Datei hat kein Tag.</translation>
    </message>
    <message>
        <source>Tags have been updated using the filename information.</source>
        <translation>Die Tags wurden aus den Dateinamen geschrieben.</translation>
    </message>
    <message>
        <source>Tag information has been copied to the filenames.</source>
        <translation>Die Tag-Angaben wurden in die Dateinamen übernommen.</translation>
    </message>
    <message>
        <source>All %20 strings have been removed from the filenames.</source>
        <translation>Alle %20 wurden aus den Dateinamen entfernt.</translation>
    </message>
    <message>
        <source>All underscores have been removed from the folder files.</source>
        <translation>Alle Unterstriche wurden aus den Dateinamen des Ordners entfernt.</translation>
    </message>
    <message>
        <source>MP3 Tags have been updated.</source>
        <translation>Die MP3-Tags wurden geschrieben.</translation>
    </message>
    <message>
        <source>This MP3 file does not have an ID3v2 tag.</source>
        <translation>Diese MP3-Datei hat kein ID3v2-Tag.</translation>
    </message>
    <message>
        <source>Tags have been updated using the ID3v2 information.</source>
        <translation>Die Tags wurden aus den ID3v2-Angaben geschrieben.</translation>
    </message>
    <message>
        <source>ID3v2 tags have been updated using the Tag information.</source>
        <translation>Die ID3v2-Tags wurden aus den Tag-Angaben geschrieben.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>Es gibt nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>The ID3v2 tag already agrees with the tag.</source>
        <translation>Das ID3v2-Tag stimmt bereits mit dem Tag überein.</translation>
    </message>
    <message>
        <source>The ID3v2 tag was updated.</source>
        <translation>Das ID3v2-Tag wurde geschrieben.</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>sie existiert nicht mehr</translation>
    </message>
    <message>
        <source>it is read-only or access is denied</source>
        <translation>sie ist schreibgeschützt, oder der Zugriff wird verweigert</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>a file with the new name already exists</source>
        <translation>eine Datei mit dem neuen Namen gibt es schon</translation>
    </message>
    <message>
        <source>a file with the new name already exists, an empty one, likely left over from an interrupted rename</source>
        <translation>eine leere Datei mit dem neuen Namen gibt es schon, wohl ein Rest einer abgebrochenen Umbenennung</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the file is too large for this system&apos;s limit</source>
        <translation>die Datei ist größer, als dieses System erlaubt</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>sie wird gerade verwendet</translation>
    </message>
    <message>
        <source>the path is too long</source>
        <translation>der Pfad ist zu lang</translation>
    </message>
    <message>
        <source>the file system refuses the name</source>
        <translation>das Dateisystem lehnt den Namen ab</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file changed while being written</source>
        <translation>die Datei wurde während des Schreibens verändert</translation>
    </message>
    <message>
        <source>the new name is too long</source>
        <translation>der neue Name ist zu lang</translation>
    </message>
    <message>
        <source>the name from its tag would hold a control character</source>
        <translation>der Name aus ihrem Tag enthielte ein Steuerzeichen</translation>
    </message>
    <message>
        <source>the name was refused</source>
        <translation>der Name wurde abgelehnt</translation>
    </message>
    <message>
        <source>cannot create a file in the folder</source>
        <translation>im Ordner kann keine Datei angelegt werden</translation>
    </message>
    <message>
        <source>changed since</source>
        <translation>seither verändert</translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>its former name is taken</source>
        <translation>ihr früherer Name ist vergeben</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>ihr ID3v2-Tag reicht über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>its ID3v2.2 tag cannot be written; nothing was written</source>
        <translation>ihr ID3v2.2-Tag kann nicht geschrieben werden; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>the ID3v2 tag would be too large</source>
        <translation>das ID3v2-Tag würde zu groß</translation>
    </message>
    <message>
        <source>its ID3v2 tag holds frames this program cannot read; nothing was written</source>
        <translation>ihr ID3v2-Tag enthält Frames, die dieses Programm nicht lesen kann; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>its ID3v2 tag holds the field in a frame this program cannot read; nothing was written</source>
        <translation>ihr ID3v2-Tag enthält das Feld in einem Frame, den dieses Programm nicht lesen kann; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>its ID3v2 tag is unsynchronised as a whole, which this program cannot write; nothing was written</source>
        <translation>ihr ID3v2-Tag ist als Ganzes unsynchronisiert, was dieses Programm nicht schreiben kann; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>the new ID3v2 tag did not check out against the old one; nothing was written</source>
        <translation>das neue ID3v2-Tag stimmte beim Abgleich nicht mit dem alten überein; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>track</source>
        <translation>Titelnummer</translation>
    </message>
    <message>
        <source>genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Titelnummer</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Update Tag</source>
        <translation>Tag schreiben</translation>
    </message>
    <message>
        <source>File to Tag</source>
        <translation>Datei zu Tag</translation>
    </message>
    <message>
        <source>Remove %20</source>
        <translation>%20 entfernen</translation>
    </message>
    <message>
        <source>Remove Underscore</source>
        <translation>Unterstrich entfernen</translation>
    </message>
    <message>
        <source>Remove Underscores</source>
        <translation>Unterstriche entfernen</translation>
    </message>
    <message>
        <source>Tag to File</source>
        <translation>Tag zu Datei</translation>
    </message>
    <message>
        <source>Update All Tags</source>
        <translation>Alle Tags schreiben</translation>
    </message>
    <message>
        <source>ID3v2 to Tag</source>
        <translation>ID3v2 zu Tag</translation>
    </message>
    <message>
        <source>Tag to ID3v2</source>
        <translation>Tag zu ID3v2</translation>
    </message>
    <message>
        <source>ID3v2 to Tags</source>
        <translation>ID3v2 zu Tags</translation>
    </message>
    <message>
        <source>Tags to ID3v2</source>
        <translation>Tags zu ID3v2</translation>
    </message>
    <message>
        <source>The tag could not be written to &quot;%1&quot;: %2.</source>
        <translation>Das Tag konnte nicht in „%1“ geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The ID3v2 tag could not be written to &quot;%1&quot;: %2.</source>
        <translation>Das ID3v2-Tag konnte nicht in „%1“ geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be renamed to &quot;%2&quot;: %3.</source>
        <translation>„%1“ konnte nicht in „%2“ umbenannt werden: %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be renamed: %2.</source>
        <translation>„%1“ konnte nicht umbenannt werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: %2.</source>
        <translation>„%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Text lost: %1</source>
        <translation>Verlorener Text: %1</translation>
    </message>
    <message>
        <source>No file was changed: 1 file could not be changed:</source>
        <translation>Keine Datei wurde geändert: 1 Datei konnte nicht geändert werden:</translation>
    </message>
    <message>
        <source>No file was changed: %1 files could not be changed:</source>
        <translation>Keine Datei wurde geändert: %1 Dateien konnten nicht geändert werden:</translation>
    </message>
    <message>
        <source>%1 of %2 files was not changed:</source>
        <translation>%1 von %2 Dateien wurde nicht geändert:</translation>
    </message>
    <message>
        <source>%1 of %2 files were not changed:</source>
        <translation>%1 von %2 Dateien wurden nicht geändert:</translation>
    </message>
    <message>
        <source>1 file lost text:</source>
        <translation>1 Datei hat Text verloren:</translation>
    </message>
    <message>
        <source>%1 files lost text:</source>
        <translation>%1 Dateien haben Text verloren:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
    <message>
        <source>Stopped after %1 of 1 file; the rest were left as they were.</source>
        <translation>Angehalten nach %1 von 1 Datei; der Rest blieb, wie er war.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 files; the rest were left as they were.</source>
        <translation>Angehalten nach %1 von %2 Dateien; der Rest blieb, wie er war.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 files; Undo takes back the rest next.</source>
        <translation>Angehalten nach %1 von %2 Dateien; Rückgängig nimmt als Nächstes den Rest zurück.</translation>
    </message>
    <message>
        <source>Undo %1: %2 of %3 files restored.</source>
        <translation>Rückgängig: %1: %2 von %3 Dateien wiederhergestellt.</translation>
    </message>
    <message>
        <source>Undo %1: 1 file restored.</source>
        <translation>Rückgängig: %1: 1 Datei wiederhergestellt.</translation>
    </message>
    <message>
        <source>Undo %1: %2 files restored.</source>
        <translation>Rückgängig: %1: %2 Dateien wiederhergestellt.</translation>
    </message>
    <message>
        <source>1 file was left alone:</source>
        <translation>1 Datei blieb unangetastet:</translation>
    </message>
    <message>
        <source>%1 files were left alone:</source>
        <translation>%1 Dateien blieben unangetastet:</translation>
    </message>
    <message>
        <source>Fields replaced: %1.</source>
        <translation>Ersetzte Felder: %1.</translation>
    </message>
    <message>
        <source>%1 in 1 file</source>
        <translation>%1 in 1 Datei</translation>
    </message>
    <message>
        <source>%1 in %2 files</source>
        <translation>%1 in %2 Dateien</translation>
    </message>
    <message>
        <source>%1 (%2 selected files)</source>
        <translation>%1 (%2 ausgewählte Dateien)</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; replaced by &quot;%3&quot;</source>
        <translation>%1: „%2“ ersetzt durch „%3“</translation>
    </message>
    <message>
        <source>%1 cut to %2 characters, %3 characters not held by the code page</source>
        <translation>%1 auf %2 Zeichen gekürzt, %3 Zeichen nicht in der Codepage</translation>
    </message>
    <message>
        <source>%1 cut to %2 characters, 1 character not held by the code page</source>
        <translation>%1 auf %2 Zeichen gekürzt, 1 Zeichen nicht in der Codepage</translation>
    </message>
    <message>
        <source>%1 cut to %2 characters</source>
        <translation>%1 auf %2 Zeichen gekürzt</translation>
    </message>
    <message>
        <source>%1: 1 character not held by the code page</source>
        <translation>%1: 1 Zeichen nicht in der Codepage</translation>
    </message>
    <message>
        <source>%1: %2 characters not held by the code page</source>
        <translation>%1: %2 Zeichen nicht in der Codepage</translation>
    </message>
    <message>
        <source>The ID3v2 tag could not be read: %1.</source>
        <translation>Das ID3v2-Tag konnte nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The %1 tag could be read only in part.</source>
        <translation>Das %1-Tag konnte nur teilweise gelesen werden.</translation>
    </message>
    <message>
        <source>The %1 tag differs in %2. %3: %4.</source>
        <translation>Das %1-Tag weicht ab in: %2. %3: %4.</translation>
    </message>
    <message>
        <source>This file has an %1 tag and no ID3v1 tag. %2: %3.</source>
        <translation>Diese Datei hat ein %1-Tag und kein ID3v1-Tag. %2: %3.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Number Tracks</source>
        <translation>Titel nummerieren</translation>
    </message>
    <message>
        <source>Change Case</source>
        <translation>Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Track numbers have been written to the files.</source>
        <translation>Die Titelnummern wurden in die Dateien geschrieben.</translation>
    </message>
    <message>
        <source>The case of the chosen fields and names has been changed.</source>
        <translation>Die Schreibung der gewählten Felder und Namen wurde geändert.</translation>
    </message>
    <message>
        <source>The track must be a number from 1 to 255, or empty for none.</source>
        <translation>Die Titelnummer muss eine Zahl von 1 bis 255 sein, oder leer für keine.</translation>
    </message>
    <message>
        <source>does not match the pattern</source>
        <translation>passt nicht zum Muster</translation>
    </message>
    <message>
        <source>could be split more than one way</source>
        <translation>lässt sich auf mehr als eine Weise teilen</translation>
    </message>
    <message>
        <source>more than the 255 tracks the ID3v1 tag can number</source>
        <translation>mehr als die 255 Titel, die das ID3v1-Tag zählen kann</translation>
    </message>
    <message>
        <source>No file would change.</source>
        <translation>Keine Datei würde sich ändern.</translation>
    </message>
</context>
<context>
    <name>Orvane::File_List_Model</name>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>Orvane::Case_Dialog</name>
    <message>
        <source>Change Case</source>
        <translation>Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Change the case of the folder&apos;s MP3 files to:</source>
        <translation>Schreibung der MP3-Dateien des Ordners ändern in:</translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation>Wörter Groß</translation>
    </message>
    <message>
        <source>UPPER CASE</source>
        <translation>GROSSBUCHSTABEN</translation>
    </message>
    <message>
        <source>lower case</source>
        <translation>kleinbuchstaben</translation>
    </message>
    <message>
        <source>Sentence case</source>
        <translation>Satzanfang groß</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>File names</source>
        <translation>Dateinamen</translation>
    </message>
</context>
<context>
    <name>Orvane::Final</name>
    <message>
        <source>Update Tag writes into: %1 — the boxes hold no file&apos;s tag</source>
        <translation>Tag schreiben schreibt in: %1 — die Felder enthalten kein Tag einer Datei</translation>
    </message>
    <message>
        <source>Update Tag writes into: %1 — the boxes hold %2&apos;s tag</source>
        <translation>Tag schreiben schreibt in: %1 — die Felder enthalten das Tag von %2</translation>
    </message>
    <message>
        <source>The help file was not found. It was looked for here:</source>
        <translation>Die Hilfedatei wurde nicht gefunden. Gesucht wurde hier:</translation>
    </message>
    <message>
        <source>Code page: %1</source>
        <translation>Codepage: %1</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Update Tag</source>
        <translation>Tag schreiben</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Choose Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>The MP3 files of the folder</source>
        <translation>Die MP3-Dateien des Ordners</translation>
    </message>
    <message>
        <source>Update All Tags writes this field into every file of the folder</source>
        <translation>Alle Tags schreiben schreibt dieses Feld in jede Datei des Ordners</translation>
    </message>
    <message>
        <source>ID3v2 to Tag</source>
        <translation>ID3v2 zu Tag</translation>
    </message>
    <message>
        <source>Tag to ID3v2</source>
        <translation>Tag zu ID3v2</translation>
    </message>
    <message>
        <source>ID3v2 to Tags</source>
        <translation>ID3v2 zu Tags</translation>
    </message>
    <message>
        <source>Tags to ID3v2</source>
        <translation>Tags zu ID3v2</translation>
    </message>
    <message>
        <source>Keep ID3v2 in Step</source>
        <translation>ID3v2 mitführen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>File Options</source>
        <translation>Dateibefehle</translation>
    </message>
    <message>
        <source>File to Tag</source>
        <translation>Datei zu Tag</translation>
    </message>
    <message>
        <source>Remove %20</source>
        <translation>%20 entfernen</translation>
    </message>
    <message>
        <source>Remove Underscore</source>
        <translation>Unterstrich entfernen</translation>
    </message>
    <message>
        <source>Tag to File</source>
        <translation>Tag zu Datei</translation>
    </message>
    <message>
        <source>Folder Options</source>
        <translation>Ordnerbefehle</translation>
    </message>
    <message>
        <source>Remove Underscores</source>
        <translation>Unterstriche entfernen</translation>
    </message>
    <message>
        <source>Update All Tags</source>
        <translation>Alle Tags schreiben</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>About Orvane</source>
        <translation>Über Orvane</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Code Page</source>
        <translation>Codepage</translation>
    </message>
    <message>
        <source>%1 is not opened: the list shows only files whose names end in &quot;mp3&quot;. Its folder is listed.</source>
        <translation>%1 wird nicht geöffnet: Die Liste zeigt nur Dateien, deren Namen auf „mp3“ enden. Ihr Ordner wird aufgelistet.</translation>
    </message>
    <message>
        <source>there is no such file or folder</source>
        <translation>diese Datei oder diesen Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Orvane opens one folder or file at a time. These were left out:</source>
        <translation>Orvane öffnet einen Ordner oder eine Datei auf einmal. Diese wurden ausgelassen:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
    <message>
        <source>Working through the files of the folder...</source>
        <translation>Die Dateien des Ordners werden bearbeitet...</translation>
    </message>
    <message>
        <source>Include Subfolders</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Include Upper-Case Names</source>
        <translation>Großgeschriebene Namen einbeziehen</translation>
    </message>
    <message numerus="yes">
        <source>Working through %n selected files...</source>
        <translation>
            <numerusform>%n ausgewählte Datei wird bearbeitet...</numerusform>
            <numerusform>%n ausgewählte Dateien werden bearbeitet...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Listing the folder and its subfolders: %n files so far...</source>
        <translation>
            <numerusform>Ordner und Unterordner werden gelesen: bisher %n Datei...</numerusform>
            <numerusform>Ordner und Unterordner werden gelesen: bisher %n Dateien...</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>File Name Pattern...</source>
        <translation>Dateinamenmuster...</translation>
    </message>
    <message>
        <source>Number Tracks</source>
        <translation>Titel nummerieren</translation>
    </message>
    <message>
        <source>Preview Before Folder Commands</source>
        <translation>Vorschau vor Ordnerbefehlen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>What %1 would do, file by file. Nothing has been written yet.</source>
        <translation>Was %1 tun würde, Datei für Datei. Noch ist nichts geschrieben.</translation>
    </message>
    <message>
        <source>Go On</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Change Case...</source>
        <translation>Groß-/Kleinschreibung...</translation>
    </message>
</context>
<context>
    <name>Orvane::Pattern_Dialog</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>File Name Pattern</source>
        <translation>Dateinamenmuster</translation>
    </message>
    <message>
        <source>File to Tag reads names by (empty: Artist - Title):</source>
        <translation>Datei zu Tag liest Namen nach (leer: Interpret - Titel):</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>Tag to File makes names by (empty: Artist - Title):</source>
        <translation>Tag zu Datei bildet Namen nach (leer: Interpret - Titel):</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Placeholders: %artist% %title% %album% %year% %comment% %genre% %track%; %track:2% pads the track with zeros; %skip% (reading only) is any text. The text between them must stand in the name exactly. A part in [ ] is left out when a field in it is empty. A file that does not match is left alone.</source>
        <translation>Platzhalter: %artist% %title% %album% %year% %comment% %genre% %track%; %track:2% füllt die Nummer mit Nullen auf; %skip% (nur beim Lesen) ist beliebiger Text. Der Text dazwischen muss genau so im Namen stehen. Ein Teil in [ ] entfällt, wenn ein Feld darin leer ist. Eine Datei, die nicht passt, bleibt unverändert.</translation>
    </message>
    <message>
        <source>could be split more than one way</source>
        <translation>lässt sich auf mehr als eine Weise teilen</translation>
    </message>
    <message>
        <source>does not match the pattern</source>
        <translation>passt nicht zum Muster</translation>
    </message>
    <message>
        <source>artist &quot;%1&quot;, title &quot;%2&quot;</source>
        <translation>Interpret „%1“, Titel „%2“</translation>
    </message>
    <message>
        <source>no tag: keeps its name</source>
        <translation>kein Tag: behält seinen Namen</translation>
    </message>
    <message>
        <source>%1 is empty: keeps its name</source>
        <translation>%1 ist leer: behält seinen Namen</translation>
    </message>
</context>
<context>
    <name>Orvane::Help_Viewer</name>
    <message>
        <source>Orvane Help</source>
        <translation>Orvane-Hilfe</translation>
    </message>
</context>
<context>
    <name>Orvane::Message_Box</name>
    <message>
        <source>The changes to the tag of &quot;%1&quot; have not been written.</source>
        <translation>Die Änderungen am Tag von „%1“ wurden noch nicht geschrieben.</translation>
    </message>
    <message>
        <source>Write them into the file first?</source>
        <translation>Zuerst in die Datei schreiben?</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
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
Version 1.2

Gemacht von den Orvane-Entwicklern
Copyright (C) die Orvane-Entwickler

Fehlerberichte und Wünsche bitte an:
den Issue-Tracker des Orvane-Projekts</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Orvane::Status_Bar</name>
    <message>
        <source>No file open.</source>
        <translation>Keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>Open: %1</source>
        <translation>Geöffnet: %1</translation>
    </message>
    <message>
        <source>Selected: %1</source>
        <translation>Ausgewählt: %1</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
