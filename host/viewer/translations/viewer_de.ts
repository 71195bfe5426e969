<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>movrel::viewer::CellText</name>
    <message>
        <source>(%1 bytes)</source>
        <translation>(%1 Bytes)</translation>
    </message>
</context>
<context>
    <name>movrel::viewer::ViewerWindow</name>
    <message>
        <source>Selection:</source>
        <translation>Auswahl:</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>%1 — %2 — Quarrin Viewer</source>
        <translation>%1 — %2 — Quarrin-Betrachter</translation>
    </message>
    <message>
        <source>Open Database</source>
        <translation>Datenbank öffnen</translation>
    </message>
    <message>
        <source>SQLite databases (*.db *.sqlite *.sqlite3 *.db3);;All files (*)</source>
        <translation>SQLite-Datenbanken (*.db *.sqlite *.sqlite3 *.db3);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Open PostgreSQL Database</source>
        <translation>PostgreSQL-Datenbank öffnen</translation>
    </message>
    <message>
        <source>URL (postgresql://user@host:port/database):</source>
        <translation>URL (postgresql://benutzer@host:port/datenbank):</translation>
    </message>
    <message>
        <source>&amp;Select Records…</source>
        <translation>&amp;Datensätze auswählen…</translation>
    </message>
    <message>
        <source>Choose the conditions the records meet (Ctrl+R)</source>
        <translation>Die Bedingungen wählen, die die Datensätze erfüllen (Strg+R)</translation>
    </message>
    <message>
        <source>Show &amp;All Records</source>
        <translation>&amp;Alle Datensätze anzeigen</translation>
    </message>
    <message>
        <source>Clear the conditions: show every record (Ctrl+Shift+R)</source>
        <translation>Die Bedingungen löschen: jeden Datensatz anzeigen (Strg+Umschalt+R)</translation>
    </message>
    <message>
        <source>Copy &amp;Formula</source>
        <translation>&amp;Formel kopieren</translation>
    </message>
    <message>
        <source>Copy SQL &amp;WHERE</source>
        <translation>SQL-&amp;WHERE kopieren</translation>
    </message>
    <message>
        <source>Show S&amp;election…</source>
        <translation>Auswahl an&amp;zeigen…</translation>
    </message>
    <message>
        <source>Show the whole selection text</source>
        <translation>Den ganzen Auswahltext anzeigen</translation>
    </message>
    <message>
        <source>&amp;Open Database…</source>
        <translation>Datenbank ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;PostgreSQL Database…</source>
        <translation>&amp;PostgreSQL-Datenbank öffnen…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;About Quarrin Viewer</source>
        <translation>Ü&amp;ber den Quarrin-Betrachter</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Records</source>
        <translation>Daten&amp;sätze</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Table:</source>
        <translation>&amp;Tabelle:</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keines)</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>About Quarrin Viewer</source>
        <translation>Über den Quarrin-Betrachter</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Quarrin Viewer %1&lt;/h3&gt;&lt;p&gt;Component module: %2&lt;/p&gt;&lt;p&gt;Language: %3&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Quarrin-Betrachter %1&lt;/h3&gt;&lt;p&gt;Komponentenmodul: %2&lt;/p&gt;&lt;p&gt;Sprache: %3&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Click on a column header</source>
        <translation>Klick auf einen Spaltenkopf</translation>
    </message>
    <message>
        <source>Sort by it; again: descending; a third time: unsorted</source>
        <translation>Danach sortieren; noch einmal: absteigend; ein drittes Mal: unsortiert</translation>
    </message>
    <message>
        <source>Move to the next part of the window</source>
        <translation>Zum nächsten Teil des Fensters</translation>
    </message>
    <message>
        <source>Arrow keys</source>
        <translation>Pfeiltasten</translation>
    </message>
    <message>
        <source>Move between the cells</source>
        <translation>Zwischen den Zellen wechseln</translation>
    </message>
    <message>
        <source>First, last record</source>
        <translation>Erster, letzter Datensatz</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Conditions not applied</source>
        <translation>Bedingungen nicht angewendet</translation>
    </message>
    <message>
        <source>Show All Records</source>
        <translation>Alle Datensätze anzeigen</translation>
    </message>
    <message>
        <source>Select Records</source>
        <translation>Datensätze auswählen</translation>
    </message>
    <message>
        <source>Measuring the columns…</source>
        <translation>Die Spalten werden vermessen…</translation>
    </message>
    <message>
        <source>Measuring the columns was cancelled: the conditions are not applied</source>
        <translation>Das Vermessen der Spalten wurde abgebrochen: die Bedingungen sind nicht angewendet</translation>
    </message>
    <message>
        <source>All records</source>
        <translation>Alle Datensätze</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>%1 of %2 records</source>
        <translation>%1 von %2 Datensätzen</translation>
    </message>
    <message>
        <source>Count cancelled (of %1 records)</source>
        <translation>Zählen abgebrochen (von %1 Datensätzen)</translation>
    </message>
    <message>
        <source>Counting records…</source>
        <translation>Datensätze werden gezählt…</translation>
    </message>
    <message>
        <source>&amp;Save Selection…</source>
        <translation>Auswahl &amp;speichern…</translation>
    </message>
    <message>
        <source>Save the conditions in force to a file (Ctrl+S)</source>
        <translation>Die geltenden Bedingungen in einer Datei speichern (Strg+S)</translation>
    </message>
    <message>
        <source>Open Se&amp;lection…</source>
        <translation>Aus&amp;wahl öffnen…</translation>
    </message>
    <message>
        <source>Apply the conditions saved in a file (Ctrl+O)</source>
        <translation>Die in einer Datei gespeicherten Bedingungen anwenden (Strg+O)</translation>
    </message>
    <message>
        <source>&amp;Recent Selections</source>
        <translation>&amp;Zuletzt verwendete Auswahlen</translation>
    </message>
    <message>
        <source>Save Selection</source>
        <translation>Auswahl speichern</translation>
    </message>
    <message>
        <source>Open Selection</source>
        <translation>Auswahl öffnen</translation>
    </message>
    <message>
        <source>Selection saved to %1</source>
        <translation>Auswahl in %1 gespeichert</translation>
    </message>
    <message>
        <source>%1 does not fit the table %2; nothing of it was applied:
%3</source>
        <translation>%1 passt nicht zur Tabelle %2; nichts davon wurde angewendet:
%3</translation>
    </message>
    <message>
        <source>Selections (*.json);;All files (*)</source>
        <translation>Auswahlen (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Copy SQL with &amp;Values</source>
        <translation>SQL mit &amp;Werten kopieren</translation>
    </message>
    <message>
        <source>Copy a statement for the database&apos;s console, its values written in</source>
        <translation>Eine Anweisung mit eingesetzten Werten für die Konsole der Datenbank kopieren</translation>
    </message>
    <message>
        <source>E&amp;xport Rows…</source>
        <translation>Zeilen e&amp;xportieren…</translation>
    </message>
    <message>
        <source>Write the records shown to a CSV file</source>
        <translation>Die angezeigten Datensätze in eine CSV-Datei schreiben</translation>
    </message>
    <message>
        <source>&amp;Copy Rows</source>
        <translation>Zeilen &amp;kopieren</translation>
    </message>
    <message>
        <source>Exporting the records…</source>
        <translation>Die Datensätze werden exportiert…</translation>
    </message>
    <message>
        <source>Export Rows</source>
        <translation>Zeilen exportieren</translation>
    </message>
    <message>
        <source>Export cancelled: %1 was not written</source>
        <translation>Export abgebrochen: %1 wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 records exported to %2</source>
        <translation>%1 Datensätze nach %2 exportiert</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>The rows selected are not all read: select fewer rows, or use Export Rows.</source>
        <translation>Die gewählten Zeilen sind nicht alle gelesen: weniger Zeilen wählen oder Zeilen exportieren.</translation>
    </message>
    <message>
        <source>Copy SQL with Values</source>
        <translation>SQL mit Werten kopieren</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) copied</source>
        <translation>
            <numerusform>%n Datensatz kopiert</numerusform>
            <numerusform>%n Datensätze kopiert</numerusform>
        </translation>
    </message>
</context>
</TS>
